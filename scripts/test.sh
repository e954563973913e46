#!/usr/bin/env bash
# Builds everything and runs every test. Usable on a fresh Debian machine.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUREZEZI_WERROR=ON \
  -DDUREZEZI_BENCH=ON
cmake --build build
ctest --test-dir build --output-on-failure

# The parsers of outside files are fuzzed briefly on every run.
if [ -f fuzz/CMakeLists.txt ]; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DDUREZEZI_FUZZ=ON -DDUREZEZI_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build-fuzz --target fuzzers
  ./scripts/run-fuzzers.sh build-fuzz/bin 20
fi
