#!/usr/bin/env bash
# Remakes the seed corpora in fuzz/corpus/ from the simulators and the files
# the program writes (build first with fuzz/build.sh). Existing seeds of the
# same names are replaced; regression inputs kept beside them stay.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${ORVO_FUZZ_BUILD:-$root/build-fuzz}"
cmake --build "$build" --target make_seeds >/dev/null
"$build/make_seeds" "$here/../corpus" "$root"
