#!/usr/bin/env bash
# Builds everything and runs every test. Usable on a fresh Debian machine.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUREZEZI_WERROR=ON \
  -DDUREZEZI_BENCH=ON
cmake --build build
ctest --test-dir build --output-on-failure

# The tests once more with AddressSanitizer and UndefinedBehaviorSanitizer;
# the programs they start (dbtool, kpw, the program in tmux) are built the
# same way. No benchmarks or fuzzers here. Warnings are the first build's
# business: the compiler warns falsely with the sanitizers on.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUREZEZI_SANITIZE=ON \
  -DDUREZEZI_BENCH=OFF -DDUREZEZI_FUZZ=OFF
cmake --build build-asan
LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt" UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure

# The parsers of outside files are fuzzed briefly on every run.
if [ -f fuzz/CMakeLists.txt ]; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DDUREZEZI_FUZZ=ON -DDUREZEZI_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build-fuzz --target fuzzers
  ./scripts/run-fuzzers.sh build-fuzz/bin 20
fi

# The Windows build, cross-compiled and tested under Wine.
./scripts/test-windows.sh
