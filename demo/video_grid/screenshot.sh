#!/usr/bin/env bash
# Runs orvo_video_grid under Xvfb for 5 seconds and saves a PNG of its window.
#   demo/video_grid/screenshot.sh [out.png] [more options for the program]
# The program is looked for in build/bin, then build-test/bin (or $ORVO_VIDEO_GRID).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-video_grid.png}"
shift || true
program="${ORVO_VIDEO_GRID:-}"
if [ -z "$program" ]; then
  for candidate in "$root/build/bin/orvo_video_grid" "$root/build-test/bin/orvo_video_grid"; do
    if [ -x "$candidate" ]; then
      program="$candidate"
      break
    fi
  done
fi
if [ -z "$program" ] || [ ! -x "$program" ]; then
  echo "orvo_video_grid is not built (cmake --build build)" >&2
  exit 1
fi
unset QT_QPA_PLATFORM # a real (virtual) X display
# A sanitizer build (build-test) would report libdbus's leftover at exit as a leak.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/demo/video_grid/lsan.supp}"
xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --seconds 5 --screenshot "$out" "$@"
echo "saved $out"
