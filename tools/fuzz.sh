#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (every sanitizer report fatal) and runs each for the
# given number of seconds, side by side, from its corpus and the seeds made from the sample data.
# The corpora stay in the build tree (build-fuzz/corpus/HARNESS) from run to run, so that each
# run goes on from what the last one found; the seeds are read with them, and an empty corpus
# starts from them alone. Each harness's line says how many inputs it ran and how many a second.
# A harness that fails (a crash, a sanitizer report, or an input that runs 10 s without
# returning) has its report and the input that caused it printed; the script then fails.
# tools/fuzz.sh SECONDS [HARNESS...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
ls fuzz/fuzz_*.cpp >/dev/null 2>&1 || { echo "no fuzz harnesses"; exit 0; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
build-fuzz/fuzz/make_seeds build-fuzz/data build-fuzz/seeds

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for src in fuzz/fuzz_*.cpp; do names+=("$(basename "$src" .cpp)"); done
fi

# One harness: its summary, or its report and input, go to a file printed when all have run.
run_one() {
  local name=$1 out=$2
  # Absolute paths: a harness may change its working folder, as the game's start-up does.
  local corpus=$PWD/build-fuzz/corpus/$name seeds=$PWD/build-fuzz/seeds/$name
  local found=$PWD/build-fuzz/findings/$name log=$PWD/build-fuzz/logs/$name.log
  mkdir -p "$corpus" "$found" "$(dirname "$log")"
  {
    [ -d "$seeds" ] || { echo "$name: no seeds in $seeds"; echo FAILED >"$out.rc"; return; }
    # A corpus grown past 500 inputs is cut down to those that reach something the others do
    # not, so that reading it back does not take up the run (a failed cut leaves it whole).
    if [ "$(ls "$corpus" | wc -l)" -gt 500 ]; then
      rm -rf "$corpus.cut" && mkdir -p "$corpus.cut"
      if build-fuzz/fuzz/$name -merge=1 -timeout=10 "$corpus.cut" "$corpus" >"$log.cut" 2>&1; then
        echo "$name: corpus cut from $(ls "$corpus" | wc -l) to $(ls "$corpus.cut" | wc -l) inputs"
        rm -rf "$corpus" && mv "$corpus.cut" "$corpus"
      else
        rm -rf "$corpus.cut"
      fi
    fi
    echo "== $name (${seconds}s, $(ls "$seeds" | wc -l) seeds, $(ls "$corpus" | wc -l) in the corpus)"
    if build-fuzz/fuzz/$name -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$found/" "$corpus" "$seeds" >"$log" 2>&1; then
      # "Done 1234 runs in 61 second(s)" and the peak memory, as one line.
      sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 \2/p' "$log" | tail -1 |
        while read -r runs secs; do
          echo "$name: $runs inputs in $secs s, $(( runs / (secs > 0 ? secs : 1) )) execs/s," \
            "$(sed -n 's/^stat::peak_rss_mb: *//p' "$log") MB at most"
        done
      grep -q '^Done' "$log" || tail -1 "$log"
      echo ok >"$out.rc"
      return
    fi
    echo FAILED >"$out.rc"
    echo "$name FAILED; the report ($log):"
    # The report: from the first sanitizer or libFuzzer error line to the end of the run.
    sed -n '/runtime error:\|ERROR: \|==[0-9]*== *ERROR\|WARNING: \|deadly signal\|out-of-memory\|timeout/,$p' \
      "$log" | grep -v '^stat::' | head -n 80
    local input
    input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    if [ -n "$input" ] && [ -f "$input" ]; then
      echo "the input: $input ($(stat -c %s "$input") bytes), from its start:"
      od -A x -t x1z -N 256 "$input"
    else
      echo "no input was written"
    fi
  } >"$out" 2>&1
}

# The harnesses run side by side, half as many at once as there are processors (or FUZZ_JOBS).
jobs_at_once=${FUZZ_JOBS:-$(( $(nproc) / 2 ))}
[ "$jobs_at_once" -ge 1 ] || jobs_at_once=1
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do wait -n || true; done
  run_one "$name" "$results/$name" &
done
wait

failed=()
for name in "${names[@]}"; do
  cat "$results/$name"
  [ "$(cat "$results/$name.rc" 2>/dev/null)" = ok ] || failed+=("$name")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: every harness ran clean"
