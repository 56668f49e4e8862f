#!/usr/bin/env bash
# Whole-process cost of the four programs against the floor (bench/floor.c: a
# static C program that only reads input.txt and writes the same bytes to
# output.txt in 128-byte writes), in one run and three tables: threen,
# triarea, and fibbig and fibsmall beside the plain digit-array passes.
# Instructions of one run come from callgrind, wall time from hyperfine.
#   bench/run.sh
# The floor and the program alternate in ROUNDS (default 10) rounds of RUNS
# (default 100) runs each, so that a change in the machine's load hits both;
# the passes get 5 runs.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in valgrind hyperfine python3; do
  command -v $tool >/dev/null || { echo "needs $tool (scripts/setup.sh benchmarks)" >&2; exit 1; }
done
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
bin=$PWD/build/bench/bin
runs=${RUNS:-100}
rounds=${ROUNDS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

instructions() {  # instructions of one run of "$@" in the current directory
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

case=0
measure() {  # table program input [passes]: one row of the table
  local table=$1 program=$2 input=$3 passes=${4:-}
  case=$((case + 1))
  local dir=$work/$case
  mkdir "$dir"
  cd "$dir"
  printf '%s' "$input" >input.txt
  # A run-time error is a run like any other (its report goes to /dev/null).
  "$bin/$program" >/dev/null || true
  # The floor writes the program's output; the x keeps a final line end.
  local output
  output=$(cat output.txt 2>/dev/null; printf x)
  output=${output%x}
  printf '%s' "$output" >expected.txt
  "$bin/floor" "$output" && cmp -s output.txt expected.txt ||
    { echo "the floor's output differs from $program's on input $input" >&2; exit 1; }
  local round
  for ((round = 1; round <= rounds; ++round)); do
    # Quoted for hyperfine's own word splitting: outputs hold no quote.
    hyperfine -N -i --warmup 20 --runs "$runs" --style none --export-json "round$round.json" \
      -n floor "$bin/floor '$output'" -n program "$bin/$program" >/dev/null 2>&1
  done
  if [ -n "$passes" ]; then
    hyperfine -N --warmup 1 --runs 5 --style none --export-json passes.json -n passes \
      "$bin/$passes" >/dev/null 2>&1
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$table" "$program" "$input" \
    "$(instructions "$bin/floor" "$output")" \
    "$(instructions "$bin/$program")" "$dir" >>"$work/rows"
  cd - >/dev/null
}

measure threen threen 7
measure threen threen -32768
measure triarea triarea "0 0 3 0 0 4"
measure triarea triarea "0 0 30000 1 1 30000"
measure triarea triarea "0 0 4 4 -1 -1"
measure fib fibbig 32767 fib_passes_big
measure fib fibsmall 32767 fib_passes_small
measure fib fibsmall 480 fib_passes_small
python3 bench/table.py "$work/rows"
