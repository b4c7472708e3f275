#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a bounded time,
# starting from the seeds. Any finding (crash, sanitizer report, leak, time-out) fails the run.
#   scripts/fuzz.sh [seconds per target (60)] [targets at a time (1)]
#   scripts/fuzz.sh --build-only
# Every target runs its full time whatever runs beside it; running two at a time on two cores
# halves the wall time, not the fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DXERV_FUZZ=ON -DXERV_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/fuzz -j "$(nproc)" --target fuzz_targets
[ "${1:-}" = --build-only ] && exit 0
seconds=${1:-60}
at_a_time=${2:-1}
targets=(build/fuzz/fuzz/frame_fuzz build/fuzz/fuzz/export_fuzz_* build/fuzz/fuzz/tool_files_fuzz
  build/fuzz/fuzz/reader_profile_fuzz build/fuzz/fuzz/trace_line_fuzz
  build/fuzz/fuzz/frame_meaning_fuzz build/fuzz/fuzz/trace_decode_fuzz)
work=build/fuzz/runs
mkdir -p "$work"

# One target's run: its corpus from the seeds, its log, its figures.
run_target() {
  local target=$1 name corpus extra=()
  name=$(basename "$target")
  corpus="$work/$name-corpus"
  mkdir -p "$corpus"
  [ "$name" = frame_fuzz ] && python3 fuzz/make_seeds.py "$corpus"
  # The tool's readers start from the shipped language files, trees and manuals, cut to 4 KiB:
  # every path of the readers shows within that, and longer inputs only slow the run.
  if [ "$name" = tool_files_fuzz ]; then
    find tool/data -maxdepth 1 -type f \( -name '*.nlf' -o -name '*.txt' \) \
      -exec cp -n {} "$corpus" \;
    extra=(-max_len=4096)
  fi
  # Reader profiles start from one as xervctl save writes it.
  [ "$name" = reader_profile_fuzz ] && cp -n fuzz/reader_profile_seed.ini "$corpus"
  # The line monitor starts from a trace as the libraries write it.
  [ "$name" = trace_line_fuzz ] && cp -n fuzz/trace_line_seed.trace "$corpus"
  # The protocol decoder starts from frames of both protocols in the default format.
  [ "$name" = frame_meaning_fuzz ] && python3 fuzz/make_meaning_seeds.py "$corpus"
  # xervctl decode starts from the same trace, read in pieces of 64 bytes.
  [ "$name" = trace_decode_fuzz ] && [ ! -e "$corpus/seed" ] &&
    { printf '\x3f\x00'; cat fuzz/trace_line_seed.trace; } >"$corpus/seed"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -len_control=0 -print_final_stats=1 \
    "${extra[@]}" -artifact_prefix="$work/$name-" "$corpus" 2>"$work/$name.log"; then
    tail -n 60 "$work/$name.log"
    echo "$name: finding (see $work/$name.log)" >&2
    return 1
  fi
  echo "== $name: $seconds s"
  grep -E "^stat::(number_of_executed_units|peak_rss_mb)|cov: " "$work/$name.log" | tail -n 3
}

failed=0
running=()
for target in "${targets[@]}"; do
  run_target "$target" >"$work/$(basename "$target").out" 2>&1 &
  running+=("$!:$(basename "$target")")
  if ((${#running[@]} >= at_a_time)); then
    entry=${running[0]}
    running=("${running[@]:1}")
    wait "${entry%%:*}" || failed=1
    cat "$work/${entry#*:}.out"
  fi
done
for entry in "${running[@]}"; do
  wait "${entry%%:*}" || failed=1
  cat "$work/${entry#*:}.out"
done
exit "$failed"
