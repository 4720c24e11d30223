# The icon is drawn once as SVG. The program carries PNG renderings of it, committed in
# dist/icons/ (remade by scripts/render-icons), so neither a start nor a build — a cross
# build included — has to run an SVG renderer.
set(VELKARN_ICON_SIZES 16 24 32 48 64 128)
set(icon_pngs)
foreach(size ${VELKARN_ICON_SIZES})
    list(APPEND icon_pngs ${CMAKE_SOURCE_DIR}/dist/icons/${size}.png)
endforeach()
qt_add_resources(velkarn_mainwindow velkarn_icons PREFIX /velkarn BASE ${CMAKE_SOURCE_DIR}/dist FILES ${icon_pngs})
