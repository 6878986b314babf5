#!/bin/sh
# Installs the build and test tools, builds Pellimo three times (g++, clang with
# AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets, and the
# Windows program with MinGW-w64) and runs every test in each: unit, end-to-end
# under Xvfb, fuzz replay; the Windows ones under Wine.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build -G Ninja -DPELLIMO_TESTS=ON -DPELLIMO_BENCH=ON -DPELLIMO_WERROR=ON
cmake --build build -j "$jobs"
# End-to-end deadlines stretch on a loaded or slow machine; they only bound how
# long a failing check waits.
E2E_TIME_SCALE=2 ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

cmake -S . -B build-san -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DPELLIMO_TESTS=ON -DPELLIMO_SANITIZE=ON -DPELLIMO_FUZZ=ON -DPELLIMO_WERROR=ON
cmake --build build-san -j "$jobs"
E2E_TIME_SCALE=4 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-san --output-on-failure -j "$jobs" --timeout 300
# The Windows folder; its end-to-end tests drive pellimo.exe with build/'s X helper.
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=tools/mingw-w64-x86_64.cmake \
    -DPELLIMO_TESTS=ON -DPELLIMO_WERROR=ON -DPELLIMO_XHELPER="$PWD/build/tests/xhelper"
cmake --build build-win -j "$jobs"
# A Wine end-to-end test on a loaded machine now and then misses a pointer
# move (Windows keeps only the newest); one more try tells that from a fault.
E2E_TIME_SCALE=2 ctest --test-dir build-win --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:2
echo "All tests passed."
