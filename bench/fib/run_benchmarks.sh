#!/bin/sh
# Wall time (hyperfine) and instruction counts (callgrind) of fibbig and
# fibsmall against the floor (read input.txt, write the same bytes in 128-byte
# writes) and the plain digit-array passes, in one run.
#   bench/fib/run_benchmarks.sh [build directory]   (default build/bench)
# The floor and the program alternate in ROUNDS (default 10) rounds of RUNS
# (default 100) runs each, so that a change in the machine's load hits both;
# the passes get 5 runs.
set -eu
build=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/bin
runs=${RUNS:-100}
rounds=${ROUNDS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in hyperfine valgrind python3; do
  command -v $tool >/dev/null || { echo "needs $tool (apt-get install $tool)" >&2; exit 1; }
done

instructions() {  # program: instructions of one run in the current directory
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$1" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# measure program n floor passes
measure() {
  dir=$work/$1-$2
  mkdir -p "$dir"
  printf '%s' "$2" > "$dir/input.txt"
  cd "$dir"
  "$bin/$3" && mv output.txt floor.txt
  "$bin/$1" && cmp -s output.txt floor.txt || { echo "$1 and $3 differ for n = $2" >&2; exit 1; }
  round=1
  while [ $round -le "$rounds" ]; do
    hyperfine -N --warmup 20 --runs "$runs" --style none --export-json "round$round.json" \
      -n floor "$bin/$3" -n "$1" "$bin/$1" >/dev/null 2>&1
    round=$((round + 1))
  done
  hyperfine -N --warmup 1 --runs 5 --style none --export-json passes.json -n passes "$bin/$4" \
    >/dev/null 2>&1
  echo "$1 $2 $(instructions "$bin/$3") $(instructions "$bin/$1") $dir" >> "$work/cases"
  cd - >/dev/null
}

measure fibbig 32767 fib_floor_big_32767 fib_transliteration_big
measure fibsmall 32767 fib_floor_small_32767 fib_transliteration_small
measure fibsmall 480 fib_floor_small_480 fib_transliteration_small
python3 "$here/table.py" "$work/cases"
