# Runs the fuzzer for ten seconds on a fresh copy of the seed corpus.
file(REMOVE_RECURSE ${SCRATCH})
file(COPY ${SEEDS}/ DESTINATION ${SCRATCH})
execute_process(COMMAND ${FUZZER} -max_total_time=10 -close_fd_mask=1 -timeout=10 ${SCRATCH}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fuzzer failed (${result})")
endif()
