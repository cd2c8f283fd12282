#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for the given number of seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
ls fuzz/fuzz_*.cpp >/dev/null 2>&1 || { echo "no fuzz harnesses"; exit 0; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for src in fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  echo "== $name (${seconds}s)"
  build-fuzz/fuzz/$name -max_total_time="$seconds" -print_final_stats=0 "$corpus" 2>&1 | tail -3
done
