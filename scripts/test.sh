#!/usr/bin/env bash
# Builds everything and runs every test. Usable on a fresh Debian machine.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each stage says how long it took: the whole run must stay well inside CI's
# time limit on two cores.
stage_start=$SECONDS
stage_done() {
  echo "== $1: $((SECONDS - stage_start)) s (total $SECONDS s)"
  stage_start=$SECONDS
}

./scripts/install-deps.sh
stage_done "packages"

# Line tables are all the debug information a failure report needs; full
# debug information doubles the compile time of the tests.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUREZEZI_WERROR=ON \
  -DDUREZEZI_BENCH=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
cmake --build build
stage_done "build"
ctest --test-dir build --output-on-failure
stage_done "tests"

# The tests once more with AddressSanitizer and UndefinedBehaviorSanitizer;
# the programs they start (dbtool, kpw, the program in tmux) are built the
# same way. No benchmarks or fuzzers here. Warnings are the first build's
# business: the compiler warns falsely with the sanitizers on. Less
# optimisation here: the sanitizers find the same faults at -O1, and the
# stage compiles in half the time.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUREZEZI_SANITIZE=ON \
  -DDUREZEZI_BENCH=OFF -DDUREZEZI_FUZZ=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
cmake --build build-asan
stage_done "sanitizer build"
UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure
stage_done "sanitizer tests"

# The parsers of outside files are fuzzed briefly on every run.
if [ -f fuzz/CMakeLists.txt ]; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DDUREZEZI_FUZZ=ON -DDUREZEZI_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
  cmake --build build-fuzz --target fuzzers
  ./scripts/run-fuzzers.sh build-fuzz/bin 20
  stage_done "fuzzers"
fi

# The Windows build, cross-compiled and tested under Wine.
./scripts/test-windows.sh
stage_done "Windows"
