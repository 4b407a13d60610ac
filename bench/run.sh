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
# Every benchmark program, also the camera ones whose names do not start with bench_.
for exe in bench/build/bin/bench_* bench/build/bin/pemtrix_bench bench/build/bin/pemtrix_media_bench; do
  [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  "$exe" "$@" || status=1
done
exit $status
