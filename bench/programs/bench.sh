#!/usr/bin/env bash
# Whole-process cost of the programs against the static C floor, side by side:
# wall time with hyperfine and instruction counts with callgrind.
#   bench/programs/bench.sh [program input.txt-content floor-argument]...
# Without arguments it measures threen on 7.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ $# -gt 0 ] || set -- threen 7 ""
programs=$(for ((i = 1; i <= $#; i += 3)); do echo "${!i}"; done | sort -u)
cmake --preset bench >/dev/null
cmake --build --preset bench --target floor $programs >/dev/null
bin=$PWD/build/bench/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

instructions() {  # instructions of one run of "$@" in $work
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
}

printf '%-10s %-12s %12s %12s %6s %10s %10s %6s\n' program input instr floor ratio 'wall us' 'floor us' ratio
while [ $# -ge 3 ]; do
  program=$1 input=$2 floor_arg=$3
  shift 3
  printf '%s' "$input" >"$work/input.txt"
  ours=$(instructions "$bin/$program")
  base=$(instructions "$bin/floor" $floor_arg)
  # Interleaved runs of both, so that machine noise hits them alike.
  (cd "$work" && hyperfine -N --warmup 100 --runs 2000 --export-csv "$work/times.csv" \
    "$bin/floor $floor_arg" "$bin/$program" >/dev/null 2>&1)
  floor_us=$(awk -F, 'NR == 2 { printf "%.0f", $2 * 1e6 }' "$work/times.csv")
  ours_us=$(awk -F, 'NR == 3 { printf "%.0f", $2 * 1e6 }' "$work/times.csv")
  printf '%-10s %-12s %12s %12s %6.2f %10s %10s %6.2f\n' "$program" "$input" "$ours" "$base" \
    "$(echo "$ours / $base" | bc -l)" "$ours_us" "$floor_us" "$(echo "$ours_us / $floor_us" | bc -l)"
done
