#!/usr/bin/env bash
# triarea against the static C floor program, whole process: instructions
# (callgrind) and wall time (hyperfine), side by side, as bench.sh measures.
# The target is at most 1.3 times the floor on both.
#   bench/programs/triarea_bench.sh
set -euo pipefail
exec "$(dirname "$0")/bench.sh" \
  triarea "0 0 3 0 0 4" "" \
  triarea "0 0 30000 1 1 30000" "" \
  triarea "0 0 4 4 -1 -1" ""
