#!/bin/sh
# Runs every case of the googletest program $1 under Wine in a process of its
# own, as ctest runs each case on Linux, so no case sees what an earlier one
# left in the program's globals. Prints the output of the cases that fail.
set -u
program=$1
export WINEDEBUG=-all
list=$(wine "$program" --gtest_list_tests) || { echo "cannot list the cases of $program"; exit 1; }
passed=0 failed=0 suite=""
for name in $(printf '%s\n' "$list" | awk '/^[^ ]/ { suite = $1; next } /^  / { print suite $1 }'); do
    if out=$(wine "$program" --gtest_filter="$name" --gtest_brief=1 2>&1); then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf '%s\n' "--- $name" "$out"
    fi
done
echo "$(basename "$program"): $passed cases passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" -gt 0 ]
