#!/usr/bin/env bash
# Installs the dependencies, builds the Release configuration in build/ and
# starts the program. Without a display it runs under Xvfb and says so.
# Until the main window exists, it runs the end-to-end demo of what exists.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVO_TESTS=OFF
cmake --build build

if [ -x build/bin/orvo ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting Orvo under Xvfb (screen 1280x1024)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvo "$@"
  fi
  exec build/bin/orvo "$@"
fi

if [ -x build/bin/orvo_demo ]; then
  exec build/bin/orvo_demo "$@"
fi
echo "Built the libraries; there is no program to start yet."
