#!/usr/bin/env bash
# Builds the threaded tests of the live path under ThreadSanitizer in
# build-tsan/ and runs them: the display manager's, and the live worker's,
# which play streams from device simulators through the transport, the
# decoders and the display. Castrel draws the pictures of many ports from many
# threads at once while layout changes, refreshes and paints wait for those
# draws; the sanitizer reports any access that no lock orders, even when the
# two accesses did not meet in time. Runs after scripts/deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-fsanitize=thread -g1"
mkdir -p build-tsan
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVO_TESTS=ON \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
  >build-tsan/configure.log 2>&1 || { cat build-tsan/configure.log; exit 1; }
cmake --build build-tsan --target castrel_test orvo_workers_test
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# The display manager's tests are the ones with threads; the pixel tests gain nothing here.
build-tsan/bin/castrel_test --gtest_filter='Display*'
ctest --test-dir build-tsan --output-on-failure -R '^orvo_workers_test$'
