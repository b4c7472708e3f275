#!/usr/bin/env bash
# The soak of both libraries beside busy loops: what a host that reads late (a busy PC, a receive
# thread parked by the scheduler) makes of the reader's answers and reports.
#   bench/soak_under_load.sh [build folder (build/asan)] [transactions per process (600)] [busy loops (4)]
# Starts the busy loops, runs the four soak processes side by side (two per library, as
# `ctest -L soak` does) at the lowest priority (nice 19), so that the loops keep the host's
# threads from the cores for a while now and then, prints each one's "soak:" line and stops the
# loops.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
transactions=${2:-600}
loops=${3:-4}
pids=()
cleanup() { ((${#pids[@]})) && kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null || true; }
trap cleanup EXIT
for ((i = 0; i < loops; i++)); do
  (while :; do :; done) &
  pids+=($!)
done
out=$(mktemp -d)
runs=()
for lib in xerv3com xerv1; do
  for part in a b; do
    XERV_SOAK_TRANSACTIONS=$transactions nice -n 19 \
      "$build/tests/soak_$lib" >"$out/$lib-$part.txt" 2>&1 &
    runs+=($!)
  done
done
for r in "${runs[@]}"; do wait "$r" || true; done
cleanup
pids=()
for f in "$out"/*.txt; do
  echo "== $(basename "$f" .txt)"
  grep -E '^soak' "$f" | tail -n 12
done
rm -rf "$out"
