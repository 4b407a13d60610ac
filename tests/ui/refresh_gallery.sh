#!/usr/bin/env bash
# Writes the UI gallery's picture checksums (tests/fixtures/ui/gallery.txt) from the
# current drawing. Look at the gallery's PNG first (tests/ui/screens.sh) and refresh
# only when the pictures are right.
# Usage: tests/ui/refresh_gallery.sh [build folder]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build-test}"
cmake --build "$build" --target ui_gallery
mkdir -p "$here/tests/fixtures/ui"
QT_QPA_PLATFORM="offscreen:configfile=$here/tests/ui/offscreen-1280x1024.json" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
  "$build/bin/ui_gallery" --write "$here/tests/fixtures/ui/gallery.txt"
echo "written: tests/fixtures/ui/gallery.txt"
