#!/usr/bin/env bash
# Runs the sound smoke program on SDL's file-writing audio driver and checks that what reached
# the device is not silence.
set -u
program=$1
data=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
cd "$data" || exit 1
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" timeout 60 "$program" </dev/null >/dev/null
rc=$?
[ $rc -eq 0 ] || { echo "exit status $rc"; exit 1; }
size=$(stat -c %s "$out")
loud=$(tr -d '\000' <"$out" | wc -c)
# The effects play in the first half second (16-bit stereo at 44100 Hz), music and movie after.
effects=$(head -c 88200 "$out" | tr -d '\000' | wc -c)
echo "device received $size bytes, $loud not zero, $effects of them in the first 0.5 s"
[ "$size" -gt 176400 ] && [ "$effects" -gt 10000 ] && [ "$loud" -gt 100000 ] ||
    { echo "no sound reached the device"; exit 1; }
echo "ok"
