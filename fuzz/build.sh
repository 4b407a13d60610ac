#!/usr/bin/env bash
# Configures and builds the fuzz targets in build-fuzz/ (or $ORVO_FUZZ_BUILD)
# with clang 14, apart from the main tree. Jobs: $ORVO_FUZZ_JOBS (default: the
# core count, at most 4).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${ORVO_FUZZ_BUILD:-$root/build-fuzz}"
jobs="${ORVO_FUZZ_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}"
for tool in clang++-14 clang-14; do
  command -v "$tool" >/dev/null || { echo "fuzz: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 >/dev/null
cmake --build "$build" -j "$jobs"
