# Installs the build into a fresh prefix and checks what a desktop will look for.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()

set(id org.velkarn.Velkarn)
foreach(file
        bin/velkarn
        share/applications/${id}.desktop
        share/icons/hicolor/scalable/apps/${id}.svg
        share/icons/hicolor/48x48/apps/${id}.png
        share/icons/hicolor/128x128/apps/${id}.png)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "missing after install: ${file}")
    endif()
endforeach()

file(READ ${PREFIX}/share/applications/${id}.desktop entry)
foreach(line "Exec=velkarn" "Icon=${id}" "Categories=Utility;Game;")
    string(FIND "${entry}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()

execute_process(COMMAND desktop-file-validate ${PREFIX}/share/applications/${id}.desktop
                RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
# Hints are advice (two main categories are asked for on purpose); errors and warnings fail.
if(NOT valid EQUAL 0 OR said MATCHES "(error|warning):")
    message(FATAL_ERROR "desktop-file-validate: ${said}")
endif()
file(REMOVE_RECURSE ${PREFIX})
