#!/usr/bin/env bash
# Installs the dependencies, builds the Release configuration in build/ and
# starts the program, build/bin/orvo: the login window, then the main window.
# Without a display it runs under Xvfb with the openbox window manager and
# says so (a VNC or screenshot tool can then look at display :99 and up).
#
# Should the program not be built, it runs the older end-to-end demos:
#  1. orvo_demo: a simulated DVR on loopback, the DVR library's transport and
#     device manager logging in to it and receiving live frames;
#  2. orvo_video_grid: an H.264 stream decoded by Brenlow and drawn by Castrel
#     into a 4x4 Fennick layout in a window (under Xvfb: for 10 seconds, with a
#     screenshot saved as build/video_grid.png).
#
# ./run.sh --demo also starts the DVR simulator and the IP-camera simulator on
# loopback and runs the program in its own program folder (build/demo-home),
# whose device tree lists both; the device tree logs in to them. Log in as admin
# with the README's password.
set -euo pipefail
cd "$(dirname "$0")"
demo=0
if [ "${1:-}" = "--demo" ]; then
  demo=1
  shift
fi
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVO_TESTS=OFF
cmake --build build

headless=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=1
fi

# Starts a simulator and prints the port it listens on (its first line of output).
start_sim() {
  local log="$1"
  shift
  "$@" --port 0 >"$log" 2>&1 &
  for _ in $(seq 100); do
    if grep -q "listening on 127.0.0.1:" "$log"; then
      sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$log" | head -n 1
      return 0
    fi
    sleep 0.1
  done
  echo "could not start $1 (see $log)" >&2
  return 1
}

if [ "$demo" = 1 ] && [ -x build/bin/orvo ] && [ -x build/bin/dvrsim ] && [ -x build/bin/ipcsim ]; then
  mkdir -p build/demo-home
  trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
  dvr_port=$(start_sim build/demo-home/dvrsim.log build/bin/dvrsim --channels 4)
  camera_port=$(start_sim build/demo-home/ipcsim.log build/bin/ipcsim)
  build/bin/orvo_demo_tree build/demo-home "$dvr_port" "$camera_port"
  export ORVO_HOME="$PWD/build/demo-home"
  echo "Simulators on 127.0.0.1:$dvr_port (DVR) and 127.0.0.1:$camera_port (camera)."
fi

if [ -x build/bin/orvo ]; then
  if [ "$headless" = 1 ]; then
    echo "No display: starting Orvo under Xvfb (screen 1280x1024) with openbox."
    export QT_QPA_PLATFORM=xcb
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      if command -v openbox >/dev/null; then openbox --sm-disable >/dev/null 2>&1 & fi
      exec "$@"' orvo build/bin/orvo "$@"
    exit $?
  fi
  build/bin/orvo "$@"
  exit $?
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
