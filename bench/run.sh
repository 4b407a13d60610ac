#!/usr/bin/env bash
# Builds the benchmarks (Release, bench/build) and runs every one of them.
# Not part of CI: figures depend on the machine (see bench/RESULTS.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B bench/build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVO_BENCH=ON -DORVO_TESTS=OFF
cmake --build bench/build -j "${ORVO_BENCH_JOBS:-4}"
echo "Cores: $(nproc)"
status=0
for exe in bench/build/bin/bench_*; do
  [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  "$exe" "$@" || status=1
done
exit $status
