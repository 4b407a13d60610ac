#!/usr/bin/env bash
# Installs the dependencies, builds the tests under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-test/ and runs them with CTest.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
# Debug information as line tables (-g1): sanitizer reports keep their files and lines,
# and the build takes about a fifth less compiler time than with full -g.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVO_TESTS=ON -DORVO_SANITIZE=ON \
  -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
cmake --build build-test
jobs=$(nproc)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
cd build-test
ctest --output-on-failure -j "$jobs" "$@"
