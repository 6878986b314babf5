#!/bin/sh
# Installs what is missing, builds Pellimo into build/ and starts it.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh build
cmake -S . -B build -G Ninja -DPELLIMO_TESTS=OFF
cmake --build build
exec ./build/pellimo
