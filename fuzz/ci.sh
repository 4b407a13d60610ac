#!/usr/bin/env bash
# fuzz/ci.sh: builds the fuzz targets and runs each for $ORVO_FUZZ_SECONDS
# (default 20) on its seed corpus. Exits non-zero when the build fails or any
# target crashes, so a parser regression that falls over on the seeds or near
# them fails CI. Runs after scripts/deps.sh on a fresh clone; one fuzzing
# process at a time, so it fits a 2-core machine.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
seconds="${ORVO_FUZZ_SECONDS:-20}"
"$here/build.sh"
# Every run starts from the committed seeds only.
build="${ORVO_FUZZ_BUILD:-$(cd "$here/.." && pwd)/build-fuzz}"
rm -rf "$build/corpus"
ORVO_FUZZ_NO_BUILD=1 ORVO_FUZZ_WORKERS=1 "$here/run.sh" "$seconds"
