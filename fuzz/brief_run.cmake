# A short fuzzing session over a scratch copy of the seeds, so that new inputs
# stay in the build directory. SEEDS is a |-separated list of directories.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/corpus ${SCRATCH}/artifacts)
string(REPLACE "|" ";" seeds "${SEEDS}")
foreach(dir ${seeds})
    file(GLOB files LIST_DIRECTORIES false ${dir}/*)
    file(COPY ${files} DESTINATION ${SCRATCH}/corpus)
endforeach()
string(REPLACE "|" ";" args "${ARGS}")
execute_process(
    COMMAND ${FUZZER} -max_total_time=${SECONDS} -rss_limit_mb=2048 -artifact_prefix=${SCRATCH}/artifacts/
            ${args} ${SCRATCH}/corpus
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result}); the input is in ${SCRATCH}/artifacts")
endif()
