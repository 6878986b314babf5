# A short fuzzing session over a scratch copy of the seeds.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/corpus ${SCRATCH}/artifacts)
string(REPLACE "|" ";" seeds "${SEEDS}")
foreach(dir ${seeds})
    file(GLOB files ${dir}/*)
    file(COPY ${files} DESTINATION ${SCRATCH}/corpus)
endforeach()
execute_process(
    COMMAND ${FUZZER} -max_total_time=15 -rss_limit_mb=2048 -artifact_prefix=${SCRATCH}/artifacts/
            ${SCRATCH}/corpus
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "fuzz_decode failed (${result}); the input is in ${SCRATCH}/artifacts")
endif()
