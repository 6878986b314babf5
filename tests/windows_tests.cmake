# The Windows build's tests run under Wine, each kind in a prefix of its own
# inside the build folder, booted once by a setup test: the unit tests side by
# side, the end-to-end tests one at a time, as each ends its prefix's server.
set(PELLIMO_WINE_UNITS ${PELLIMO_OUT}/wine-units)
set(PELLIMO_WINE_E2E ${PELLIMO_OUT}/wine-e2e)
set(boot ${CMAKE_CURRENT_SOURCE_DIR}/windows/boot_prefix.sh)
add_test(NAME wine_prefix_units COMMAND sh ${boot} ${PELLIMO_WINE_UNITS} keep)
add_test(NAME wine_prefix_units_end COMMAND sh ${boot} ${PELLIMO_WINE_UNITS} end)
add_test(NAME wine_prefix_e2e COMMAND sh ${boot} ${PELLIMO_WINE_E2E})
set_tests_properties(wine_prefix_units wine_prefix_e2e PROPERTIES TIMEOUT 300 LABELS windows)
set_tests_properties(wine_prefix_units PROPERTIES FIXTURES_SETUP wine_units)
set_tests_properties(wine_prefix_units_end PROPERTIES FIXTURES_CLEANUP wine_units LABELS windows)
set_tests_properties(wine_prefix_e2e PROPERTIES FIXTURES_SETUP wine_e2e)

# One ctest test per program, which runs each of its cases in a process of its own.
function(pellimo_windows_unit_test name)
    add_test(NAME ${name} COMMAND sh ${CMAKE_SOURCE_DIR}/tests/windows/run_cases.sh $<TARGET_FILE:${name}>
             WORKING_DIRECTORY ${PELLIMO_OUT}/tests)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_units LABELS windows TIMEOUT 600
                         ENVIRONMENT "WINEPREFIX=${PELLIMO_WINE_UNITS};WINEDEBUG=-all")
endfunction()

# An end-to-end script run against pellimo.exe; PELLIMO_XHELPER names the X
# helper of a Linux build (tools/test.sh passes build/'s).
set(PELLIMO_XHELPER "" CACHE FILEPATH "tests/e2e/xhelper built for the build machine")
function(pellimo_wine_e2e_test name script)
    if(NOT PELLIMO_XHELPER)
        return()
    endif()
    add_test(NAME wine_${name} COMMAND bash ${script})
    set_tests_properties(wine_${name} PROPERTIES
        LABELS "e2e;windows" TIMEOUT 240 SKIP_RETURN_CODE 77
        FIXTURES_REQUIRED wine_e2e RESOURCE_LOCK wine_e2e
        ENVIRONMENT "PELLIMO=$<TARGET_FILE:pellimo>;XHELPER=${PELLIMO_XHELPER};E2E_PLATFORM=wine;WINEPREFIX=${PELLIMO_WINE_E2E};CLIPBOARD_PROBE=$<TARGET_FILE:clipboard_probe>")
endfunction()
