#!/usr/bin/env bash
# Runs every fuzz target for a bounded time from its committed corpus (which
# also holds the inputs of crashes fixed before, so they are replayed first),
# as many at a time as there are processors: each target gets the whole time.
# New inputs go to a scratch directory; a crash is kept in fuzz/artifacts/.
# Usage: fuzz/run.sh [build dir, default build/fuzz] [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/fuzz}
seconds=${2:-60}
artifacts=fuzz/artifacts
mkdir -p "$artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch  # the program targets' run directories

# One target, its log in the scratch directory; fails as the target does.
fuzz() {
  mkdir -p "$scratch/$1"
  "$build/bin/${1}_fuzzer" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$1-" \
    "$scratch/$1" "fuzz/corpus/$1" >"$scratch/$1.log" 2>&1
}

# Every fuzz target the build made (fuzz/CMakeLists.txt).
targets=()
for fuzzer in "$build"/bin/*_fuzzer; do
  [ -x "$fuzzer" ] || { echo "no fuzz targets in $build/bin" >&2; exit 1; }
  fuzzer=${fuzzer##*/}
  targets+=("${fuzzer%_fuzzer}")
done
declare -A runs=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  echo "== ${target}_fuzzer: ${seconds}s"
  fuzz "$target" &
  runs[$target]=$!
done
status=0
for target in "${targets[@]}"; do
  if wait "${runs[$target]}"; then
    grep -E '^stat::(number_of_executed_units|new_units_added)|^Done ' "$scratch/$target.log" |
      sed "s/^/$target: /" || true
  else
    status=1
    echo "== ${target}_fuzzer failed:"
    tail -n 60 "$scratch/$target.log"
  fi
done
exit $status
