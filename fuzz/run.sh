#!/usr/bin/env bash
# fuzz/run.sh SECONDS [TARGET...]: runs each fuzz target in turn for SECONDS
# (default 60) on its seed corpus and prints executions and findings per
# target. New corpus entries go to build-fuzz/corpus/<target>/ (the committed
# seeds in fuzz/corpus/ stay as they are); crash inputs to
# build-fuzz/findings/<target>/. Exit status 1 when any target found a crash.
# Environment: ORVO_FUZZ_BUILD (build folder), ORVO_FUZZ_NO_BUILD=1 (skip the
# build), ORVO_FUZZ_WORKERS (parallel fuzzing processes per target, default 1),
# ORVO_FUZZ_RUNS (also stop a target after this many executions).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${ORVO_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true
if [ "${ORVO_FUZZ_NO_BUILD:-0}" != 1 ]; then
  "$here/build.sh" >/dev/null || { echo "fuzz: build failed" >&2; exit 2; }
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < "$build/targets.txt"
fi
workers="${ORVO_FUZZ_WORKERS:-1}"
# Only the sanitizer findings count; leaks of a target's process-wide state are
# not parser faults, so leak checking at exit is off (crashes stay findings).
# A small quarantine keeps the sanitizer's own memory well under the limit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:symbolize=1:quarantine_size_mb=32}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=0
printf '%-16s %12s %10s %8s %8s %s\n' target executions exec/s seconds coverage 'findings note'
for t in "${targets[@]}"; do
  bin="$build/fuzz_$t"
  [ -x "$bin" ] || { echo "fuzz: no target $t" >&2; failed=1; continue; }
  work="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$work" "$findings"
  log="$build/logs/$t.log"
  mkdir -p "$(dirname "$log")"
  # Slow units (inputs that took over 10 s, as on a loaded machine) are kept
  # for a look but are not findings.
  before=$(ls "$findings" | grep -vc "^slow-unit-")
  opts=(-max_total_time="$seconds" -artifact_prefix="$findings/" -print_final_stats=1
        -timeout=10 -rss_limit_mb=512 -malloc_limit_mb=512 -max_len=65536)
  if [ -n "${ORVO_FUZZ_RUNS:-}" ]; then
    opts+=(-runs="$ORVO_FUZZ_RUNS")
  fi
  if [ "$workers" -gt 1 ]; then
    opts+=(-fork="$workers" -ignore_crashes=1)
  fi
  (cd "$build/logs" && "$bin" "${opts[@]}" "$work" "$here/corpus/$t") >"$log" 2>&1
  rc=$?
  execs=$(grep -ho 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | awk '{s+=$1} END {print s+0}')
  if [ "$execs" = 0 ]; then
    execs=$(grep -o '#[0-9]*' "$log" | tail -1 | tr -d '#')
  fi
  after=$(ls "$findings" | grep -vc "^slow-unit-")
  new=$((after - before))
  note=""
  if [ $rc -ne 0 ] || [ $new -gt 0 ]; then
    failed=1
    note="see $log"
    [ $new -eq 0 ] && new=1
  fi
  # A run that stopped at its execution count took less than SECONDS.
  took=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1 | awk '{print $5}')
  took=${took:-$seconds}
  rate=$(( ${execs:-0} / (took > 0 ? took : 1) ))
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  printf '%-16s %12s %10s %8s %8s %s\n' "$t" "${execs:-0}" "$rate" "$took" "${cov:--}" "$new $note"

done
exit $failed
