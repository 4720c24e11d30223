# The icon is drawn once as SVG; the program carries PNG renderings of it, made at build
# time, so it does not load an SVG renderer at every start.
set(VELKARN_ICON_SVG ${CMAKE_SOURCE_DIR}/dist/velkarn.svg)
set(VELKARN_ICON_SIZES 16 24 32 48 64 128)
set(icon_pngs)
foreach(size ${VELKARN_ICON_SIZES})
    set(png ${CMAKE_BINARY_DIR}/icons/${size}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
        COMMAND velkarn_rendericon ${VELKARN_ICON_SVG} ${size} ${png}
        DEPENDS velkarn_rendericon ${VELKARN_ICON_SVG}
        COMMENT "Rendering the ${size}px icon")
    list(APPEND icon_pngs ${png})
endforeach()
qt_add_resources(velkarn_windows velkarn_icons PREFIX /velkarn BASE ${CMAKE_BINARY_DIR} FILES ${icon_pngs})
