#!/usr/bin/env bash
# fuzz/ci.sh: builds the fuzz targets and runs each for $ORVO_FUZZ_SECONDS
# (default 10) on its seed corpus. Exits non-zero when the build fails or any
# target crashes, so a parser regression that falls over on the seeds or near
# them fails CI. Runs after scripts/deps.sh on a fresh clone; the targets are
# shared out over one fuzzing process per core (at most 4), each running its
# share one after another.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
seconds="${ORVO_FUZZ_SECONDS:-10}"
"$here/build.sh"
# Every run starts from the committed seeds only.
build="${ORVO_FUZZ_BUILD:-$(cd "$here/.." && pwd)/build-fuzz}"
rm -rf "$build/corpus"
mapfile -t targets < "$build/targets.txt"
lanes=$(nproc)
[ "$lanes" -gt 4 ] && lanes=4
[ "$lanes" -gt ${#targets[@]} ] && lanes=${#targets[@]}
pids=()
for ((lane = 0; lane < lanes; ++lane)); do
  share=()
  for ((i = lane; i < ${#targets[@]}; i += lanes)); do
    share+=("${targets[i]}")
  done
  ORVO_FUZZ_NO_BUILD=1 ORVO_FUZZ_WORKERS=1 "$here/run.sh" "$seconds" "${share[@]}" \
    >"$build/lane-$lane.txt" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
for ((lane = 0; lane < lanes; ++lane)); do
  cat "$build/lane-$lane.txt"
done
exit $status
