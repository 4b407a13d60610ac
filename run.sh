#!/usr/bin/env bash
# Installs the dependencies, builds the Release configuration in build/ and
# starts the program. Without a display it runs under Xvfb and says so.
#
# Until the main window exists, it runs what exists end to end:
#  1. orvo_demo: a simulated DVR on loopback, the DVR library's transport and
#     device manager logging in to it and receiving live frames;
#  2. orvo_video_grid: an H.264 stream decoded by Brenlow and drawn by Castrel
#     into a 4x4 Fennick layout in a window (under Xvfb: for 10 seconds, with a
#     screenshot saved as build/video_grid.png).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVO_TESTS=OFF
cmake --build build

headless=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=1
fi

if [ -x build/bin/orvo ]; then
  if [ "$headless" = 1 ]; then
    echo "No display: starting Orvo under Xvfb (screen 1280x1024)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvo "$@"
  fi
  exec build/bin/orvo "$@"
fi

echo "== The DVR library against a simulated DVR on loopback"
build/bin/orvo_demo

echo "== Live video in a 4x4 grid (decode, layout, display)"
if [ "$headless" = 1 ]; then
  echo "No display: running the video grid under Xvfb for 10 seconds."
  xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvo_video_grid \
    --seconds 10 --screenshot build/video_grid.png "$@"
  echo "Saved a screenshot of the window: build/video_grid.png"
else
  build/bin/orvo_video_grid "$@"
fi
