#!/usr/bin/env bash
# Builds the display library's tests under ThreadSanitizer in build-tsan/ and
# runs them. Castrel draws the pictures of many ports from many threads at
# once while layout changes, refreshes and paints wait for those draws; the
# sanitizer reports any access to the framebuffer or a port that is not
# ordered by its lock, even when the two accesses did not meet in time.
# Runs after scripts/deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-fsanitize=thread -g1"
mkdir -p build-tsan
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVO_TESTS=ON \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
  >build-tsan/configure.log 2>&1 || { cat build-tsan/configure.log; exit 1; }
cmake --build build-tsan --target castrel_test
# The display manager's tests are the ones with threads; the pixel tests gain nothing here.
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
  build-tsan/bin/castrel_test --gtest_filter='Display*'
