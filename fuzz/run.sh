#!/usr/bin/env bash
# Runs every fuzz target for a bounded time from its committed corpus (which
# also holds the inputs of crashes fixed before, so they are replayed first).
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
status=0
for target in read_long real_to_text threen fibbig fibsmall triarea; do
  mkdir -p "$scratch/$target"
  echo "== ${target}_fuzzer: ${seconds}s"
  if ! "$build/bin/${target}_fuzzer" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
      "$scratch/$target" "fuzz/corpus/$target" > "$scratch/$target.log" 2>&1; then
    status=1
    tail -n 60 "$scratch/$target.log"
  fi
  grep -E '^stat::(number_of_executed_units|new_units_added)|^Done ' "$scratch/$target.log" || true
done
exit $status
