# Run by cpack after the package is made: writes velkarn-VERSION-web.zip (the page's folder,
# ready for any static host) and velkarn-VERSION.html (the page as one file) beside it.
set(page ${CPACK_VELKARN_WEB_PAGE})
set(version ${CPACK_PACKAGE_VERSION})
if(NOT EXISTS ${page}/index.html OR NOT EXISTS ${page}/core.wasm OR NOT EXISTS ${page}/velkarn.html)
    message(FATAL_ERROR "The page was not built (${page} lacks it): install emscripten and esbuild "
                        "(./scripts/install-deps) and build again, so the release has the page beside the package.")
endif()
# Exactly the page's files: those its offline worker keeps, and the worker. Anything else in
# the folder stops the release rather than riding along in the zip.
file(STRINGS ${page}/sw.js listed REGEX "^const files = \\[")
string(REGEX MATCHALL "'[^']+'" files "${listed}")
string(REPLACE "'" "" files "${files}")
list(REMOVE_ITEM files ./)
list(APPEND files sw.js)
list(SORT files)
file(GLOB present RELATIVE ${page} ${page}/*)
list(REMOVE_ITEM present velkarn.html)
list(SORT present)
if(NOT present STREQUAL files)
    message(FATAL_ERROR "The page's folder ${page} holds other files than the page's (${present}; the page: ${files}): "
                        "build it again with scripts/web, which starts from an empty folder.")
endif()
set(zip ${CPACK_PACKAGE_DIRECTORY}/velkarn-${version}-web.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip -- ${files}
                WORKING_DIRECTORY ${page} RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
    message(FATAL_ERROR "Writing ${zip} failed.")
endif()
file(COPY_FILE ${page}/velkarn.html ${CPACK_PACKAGE_DIRECTORY}/velkarn-${version}.html)
message(STATUS "The page: ${zip} and ${CPACK_PACKAGE_DIRECTORY}/velkarn-${version}.html")
