#!/usr/bin/env bash
# slurm-many against the one-machine command of README.md's "Many inputs", on
# the same machine: FOLDERS (default 10000) folders of threen inputs, run by
# each in turn, ROUNDS (default 3) times, on a Slurm cluster of one node with
# this machine's CPUs (tests/slurm/one-node-cluster; needs root and
# `scripts/setup.sh slurm`). Prints each round's wall times and their ratio.
#   bench/slurm-many.sh
set -euo pipefail
cd "$(dirname "$0")/.."
folders=${FOLDERS:-10000}
rounds=${ROUNDS:-3}
cmake --preset programs >/dev/null
cmake --build --preset programs >/dev/null
threen=$PWD/build/programs/bin/threen

work=$(mktemp -d)
chmod 755 "$work"  # munged's socket is below it
trap 'tests/slurm/one-node-cluster stop "$work/cluster"; rm -rf "$work"' EXIT
tests/slurm/one-node-cluster start "$work/cluster"
export SLURM_CONF=$work/cluster/slurm.conf

# FOLDERS folders of inputs, varied, a tenth of them malformed.
make_inputs() {
  local i
  mkdir -p "$1"
  for ((i = 0; i < folders; i++)); do
    mkdir "$1/$i"
    if ((i % 10 == 9)); then printf '%dx' "$i"; else printf '%d' $((i * 7919 - 40000000)); fi >"$1/$i/input.txt"
  done
}

# Seconds, to the millisecond, that "$@" takes.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo "$(((end - start) / 1000000))" | sed -E 's/([0-9]{3})$/.\1/; s/^\./0./'
}

one_machine() {
  (cd "$1" && printf '%s\0' ./*/ | xargs -0 -n 1 -P "$(nproc)" sh -c \
    'cd "$2" || exit; "$1" >report.txt; echo $? >status.txt' sh "$threen")
}

echo "$folders folders of threen, $(nproc) CPUs"
printf 'round\tone machine (s)\tslurm-many (s)\tratio\n'
for ((round = 1; round <= rounds; round++)); do
  rm -rf "$work/one" "$work/slurm" "$work/slurm.slurm-logs"
  make_inputs "$work/one"
  make_inputs "$work/slurm"
  one=$(seconds one_machine "$work/one")
  slurm=$(seconds scripts/slurm-many "$threen" "$work/slurm")
  diff -r "$work/one" "$work/slurm" >/dev/null || { echo "the two left different folders" >&2; exit 1; }
  printf '%d\t%s\t%s\t%s\n' "$round" "$one" "$slurm" "$(echo "scale=2; $slurm / $one" | bc)"
done
