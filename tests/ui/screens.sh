#!/usr/bin/env bash
# Saves PNG screenshots of the common dialogs under Xvfb.
# Usage: tests/ui/screens.sh [build folder] [output folder]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build-test}"
out="${2:-$build/screens}"
mkdir -p "$out"
bin="$build/bin/ui_screens"
if [ ! -x "$bin" ]; then
  echo "build ui_screens first (cmake --build $build --target ui_screens)" >&2
  exit 1
fi
export QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" "$out"
echo "screenshots in $out"
