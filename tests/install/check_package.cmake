# Makes the Debian package from the build and checks its control fields and contents.
file(REMOVE_RECURSE ${BUILD_DIR}/package)
execute_process(COMMAND cpack -G DEB -B ${BUILD_DIR}/package --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE made OUTPUT_VARIABLE said ERROR_VARIABLE said)
file(GLOB debs ${BUILD_DIR}/package/velkarn_*.deb)
if(NOT made EQUAL 0 OR NOT debs)
    message(FATAL_ERROR "cpack -G DEB failed: ${said}")
endif()
list(GET debs 0 deb)
# The page beside the package: the folder as a zip with its files, and the single file.
foreach(file velkarn-1.0.0-web.zip velkarn-1.0.0.html)
    if(NOT EXISTS ${BUILD_DIR}/package/${file})
        message(FATAL_ERROR "the release lacks ${file} beside the package: ${said}")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${BUILD_DIR}/package/velkarn-1.0.0-web.zip OUTPUT_VARIABLE zipped)
foreach(file index.html core.wasm core.js app.js manifest.webmanifest sw.js)
    if(NOT zipped MATCHES "(^|\n)${file}\n")
        message(FATAL_ERROR "velkarn-1.0.0-web.zip lacks ${file}:\n${zipped}")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb -I ${deb} OUTPUT_VARIABLE control)
foreach(field "Package: velkarn" "Version: 1.0.0" "Architecture: " "Section: games" "Depends: [^\n]*libqt6widgets6"
        "Depends: [^\n]*libc6")
    if(NOT control MATCHES "${field}")
        message(FATAL_ERROR "the package's control lacks ${field}:\n${control}")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb -c ${deb} OUTPUT_VARIABLE contents)
set(id org.velkarn.Velkarn)
foreach(file ./usr/bin/velkarn ./usr/share/applications/${id}.desktop ./usr/share/metainfo/${id}.metainfo.xml
        ./usr/share/mime/packages/${id}.xml ./usr/share/thumbnailers/${id}.thumbnailer ./usr/share/doc/velkarn/copyright
        ./usr/share/icons/hicolor/scalable/apps/${id}.svg ./usr/share/icons/hicolor/128x128/apps/${id}.png
        ./usr/share/velkarn/translations/velkarn_de.qm ./usr/share/velkarn/translations/velkarn_pt_BR.qm)
    string(FIND "${contents}" " ${file}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks ${file}:\n${contents}")
    endif()
endforeach()

file(REMOVE_RECURSE ${BUILD_DIR}/package/unpacked)
execute_process(COMMAND dpkg-deb -x ${deb} ${BUILD_DIR}/package/unpacked)
execute_process(COMMAND readelf -d ${BUILD_DIR}/package/unpacked/usr/bin/velkarn OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "R(UN)?PATH")
    message(FATAL_ERROR "the packaged binary carries a run path:\n${dynamic}")
endif()
