# Run by cpack after the package is made: writes velkarn-VERSION-web.zip (the page's folder,
# ready for any static host) and velkarn-VERSION.html (the page as one file) beside it.
set(page ${CPACK_VELKARN_WEB_PAGE})
set(version ${CPACK_PACKAGE_VERSION})
if(NOT EXISTS ${page}/index.html OR NOT EXISTS ${page}/core.wasm OR NOT EXISTS ${page}/velkarn.html)
    message(FATAL_ERROR "The page was not built (${page} lacks it): install emscripten and esbuild "
                        "(./scripts/install-deps) and build again, so the release has the page beside the package.")
endif()
file(GLOB files RELATIVE ${page} ${page}/*)
list(REMOVE_ITEM files velkarn.html)
list(SORT files)
set(zip ${CPACK_PACKAGE_DIRECTORY}/velkarn-${version}-web.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip -- ${files}
                WORKING_DIRECTORY ${page} RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
    message(FATAL_ERROR "Writing ${zip} failed.")
endif()
file(COPY_FILE ${page}/velkarn.html ${CPACK_PACKAGE_DIRECTORY}/velkarn-${version}.html)
message(STATUS "The page: ${zip} and ${CPACK_PACKAGE_DIRECTORY}/velkarn-${version}.html")
