#!/usr/bin/env bash
# Runs the test program of each build whole in one process (ctest runs one test a process), in
# an order shuffled by the seed, the two builds side by side: a test that leans on what another
# test left behind fails here. Without a seed, one is taken from the commit, so that a run
# repeats; each log starts with the seed gtest used. Logs: BUILD_DIR/whole_pass_{hi,lo}.log.
# tools/whole_pass.sh [SEED] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse --short=7 HEAD 2>/dev/null || echo 1)
seed=${1:-$((0x$commit % 99999 + 1))}
build=${2:-build}

pids=()
for v in hi lo; do
  (cd "$build" && exec ./arena_tests_$v --gtest_shuffle --gtest_random_seed="$seed" \
    >"whole_pass_$v.log" 2>&1) &
  pids+=($!)
done
status=0
for i in 0 1; do
  v=$([ $i -eq 0 ] && echo hi || echo lo)
  if wait "${pids[$i]}"; then
    echo "whole pass $v, seed $seed: $(grep -E '^\[  PASSED  \]' "$build/whole_pass_$v.log")"
  else
    status=1
    echo "whole pass $v, seed $seed failed:"
    grep -E '^\[  FAILED  \] .*\(' "$build/whole_pass_$v.log" || tail -n 30 "$build/whole_pass_$v.log"
  fi
done
exit $status
