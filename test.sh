#!/usr/bin/env bash
# Installs the dependencies, builds the tests under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-test/ and runs them with CTest.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVO_TESTS=ON -DORVO_SANITIZE=ON
cmake --build build-test
jobs=$(nproc)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
cd build-test
ctest --output-on-failure -j "$jobs" "$@"
