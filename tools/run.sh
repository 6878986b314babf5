#!/bin/sh
# Installs what is missing, builds Pellimo into build/ and starts it.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh build
# A build/ made earlier keeps the generator it was made with: CMake refuses
# another one there.
generator=Ninja
if [ -f build/CMakeCache.txt ]; then
    made_with=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' build/CMakeCache.txt)
    if [ -n "$made_with" ]; then generator=$made_with; fi
fi
cmake -S . -B build -G "$generator" -DPELLIMO_TESTS=OFF
cmake --build build
exec ./build/pellimo "$@"
