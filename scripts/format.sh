#!/usr/bin/env bash
# Applies the one formatter (.clang-format at the root, clang-format 14, the
# version Debian 12 ships; scripts/deps.sh installs it) to the C++ sources.
#
#   scripts/format.sh [--check] [--all | --base REF | FILE...]
#
# Which files: the tracked .cpp and .h files that differ from REF (default
# main; with uncommitted changes and new files included), or every tracked
# .cpp and .h file with --all (what CI checks: a clean clone may not have the
# base), or the files given. Without --check the files are formatted in
# place; with --check nothing is changed, the files that drift are listed and
# the exit status is 1 when there is any.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
all=0
base=main
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --check) check=1 ;;
    --all) all=1 ;;
    --base)
      [ $# -ge 2 ] || { echo "format.sh: --base needs a git revision" >&2; exit 2; }
      base="$2"
      shift ;;
    --help|-h)
      sed -n '2,/^set -/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'
      exit 0 ;;
    -*) echo "format.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) files+=("$1") ;;
  esac
  shift
done

formatter="${CLANG_FORMAT:-clang-format-14}"
if ! command -v "$formatter" > /dev/null; then
  echo "format.sh: $formatter not found (bash scripts/deps.sh installs it)" >&2
  exit 2
fi
version=$("$formatter" --version)
case "$version" in
  *"version 14."*) ;;
  *) echo "format.sh: clang-format 14 is the pinned formatter, found: $version" >&2; exit 2 ;;
esac

is_source() { case "$1" in *.cpp|*.h) return 0 ;; *) return 1 ;; esac; }

if [ ${#files[@]} -eq 0 ]; then
  if [ $all -eq 1 ]; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
  else
    if ! git rev-parse --verify --quiet "$base^{commit}" > /dev/null; then
      echo "format.sh: no revision $base to compare with (use --all or --base REF)" >&2
      exit 2
    fi
    mapfile -t files < <({ git diff --name-only --diff-filter=d "$(git merge-base "$base" HEAD)" -- '*.cpp' '*.h'
                           git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
  fi
fi

targets=()
for f in "${files[@]}"; do
  if is_source "$f" && [ -f "$f" ]; then
    targets+=("$f")
  fi
done
if [ ${#targets[@]} -eq 0 ]; then
  exit 0
fi

if [ $check -eq 0 ]; then
  printf '%s\0' "${targets[@]}" | xargs -0 "$formatter" -i --style=file
  exit 0
fi

# One formatter run over all files; it names each file that would change.
status=0
report=$(printf '%s\0' "${targets[@]}" |
  xargs -0 "$formatter" --style=file --dry-run --Werror 2>&1) || status=$?
mapfile -t drift < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
  <<< "$report" | sort -u)
if [ $status -ne 0 ] && [ ${#drift[@]} -eq 0 ]; then
  echo "$report" >&2
  echo "format.sh: $formatter failed" >&2
  exit 2
fi
if [ ${#drift[@]} -gt 0 ]; then
  echo "format.sh: ${#drift[@]} file(s) not formatted (run scripts/format.sh to fix):" >&2
  printf '  %s\n' "${drift[@]}" >&2
  exit 1
fi
echo "format.sh: ${#targets[@]} file(s) formatted as .clang-format says"
