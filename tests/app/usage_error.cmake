# A second file on the command line is a usage error, as an unknown option is: exit code 1
# and a message on standard error, with no display needed and no window opened.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                    ${VELKARN} first.zst second.zst
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 1)
    message(FATAL_ERROR "two files gave exit code ${code}, not 1 (stderr: ${err})")
endif()
if(NOT err MATCHES "Unexpected argument 'second\\.zst': velkarn opens one FILE\\.")
    message(FATAL_ERROR "two files did not say why on standard error: ${err}")
endif()
if(NOT out STREQUAL "")
    message(FATAL_ERROR "two files printed on standard output: ${out}")
endif()
