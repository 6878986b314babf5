# Regenerates the fonts and the atlas into FRESH and compares them byte for byte with
# the committed copies in COMMITTED.
file(REMOVE_RECURSE ${FRESH})
file(MAKE_DIRECTORY ${FRESH})
execute_process(COMMAND ${GENERATOR} ${SOURCES} ${FRESH} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make_assets failed on the committed sources (exit ${result})")
endif()
set(stale "")
foreach(name icons.png window_icons.png singletall_bold.png singlemicro.png)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FRESH}/${name} ${COMMITTED}/${name}
                    RESULT_VARIABLE differs)
    if(differs)
        list(APPEND stale ${name})
    endif()
endforeach()
if(stale)
    message(FATAL_ERROR "data/config/ is older than tools/assets/ for: ${stale}\n"
                        "Regenerate with: cmake --build <build dir> --target assets")
endif()
