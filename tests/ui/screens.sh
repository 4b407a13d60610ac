#!/usr/bin/env bash
# Saves PNG screenshots of the common dialogs, the UI gallery and the login and
# lock windows, the main window, its PTZ side sheet and side panel, the playback views, the remote
# configuration view (DVR and camera side) and the device management view under Xvfb, with openbox
# as the window manager.
# Usage: tests/ui/screens.sh [build folder] [output folder]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build-test}"
out="${2:-$build/screens}"
mkdir -p "$out"
for bin in ui_screens ui_gallery; do
  if [ ! -x "$build/bin/$bin" ]; then
    echo "build $bin first (cmake --build $build --target $bin)" >&2
    exit 1
  fi
done
export QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  "$1/bin/ui_screens" "$2"
  "$1/bin/ui_gallery" --png "$2"
  if [ -x "$1/bin/identity_screens" ]; then "$1/bin/identity_screens" "$2"; fi
  if [ -x "$1/bin/mainwnd_screens" ]; then "$1/bin/mainwnd_screens" "$2"; fi
  if [ -x "$1/bin/video_screens" ]; then "$1/bin/video_screens" "$2"; fi
  if [ -x "$1/bin/playback_screens" ]; then "$1/bin/playback_screens" "$2"; fi
  if [ -x "$1/bin/rcfg_screens" ]; then "$1/bin/rcfg_screens" "$2"; fi
  if [ -x "$1/bin/ipc_rcfg_screens" ]; then "$1/bin/ipc_rcfg_screens" "$2"; fi
  if [ -x "$1/bin/admin_screens" ]; then "$1/bin/admin_screens" "$2"; fi
  if [ -x "$1/bin/devmanage_screens" ]; then "$1/bin/devmanage_screens" "$2"; fi
  if [ -x "$1/bin/ptzsheet_screens" ]; then "$1/bin/ptzsheet_screens" "$2"; fi
  if [ -x "$1/bin/sidepanel_screens" ]; then "$1/bin/sidepanel_screens" "$2"; fi
  if [ -x "$1/bin/playback_panels_screens" ]; then "$1/bin/playback_panels_screens" "$2"; fi
  kill $wm 2>/dev/null || true
' screens "$build" "$out"
echo "screenshots in $out"
