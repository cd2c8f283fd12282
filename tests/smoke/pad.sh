#!/usr/bin/env bash
# Starts the pad probe in a real X window (Xvfb) and holds Z with xdotool: the probe must see
# the cross button in the pad word. Exit status 77 (skipped) without Xvfb or xdotool.
set -u
probe=$(realpath "$1")
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "no Xvfb or xdotool: skipped"
    exit 77
fi
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
cd "$work" || exit 1
SDL_AUDIODRIVER=dummy timeout 60 "$probe" >"$work/out" 2>&1 &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^PC-KX2$' 2>/dev/null | head -1)
[ -n "$window" ] || { echo "no window titled PC-KX2"; kill $pid 2>/dev/null; exit 1; }
while kill -0 $pid 2>/dev/null; do
    xdotool windowfocus "$window" keydown z sleep 0.3 keyup z 2>/dev/null
    sleep 0.1
done
wait $pid
rc=$?
cat "$work/out"
[ $rc -eq 0 ] || { echo "probe: exit status $rc"; exit 1; }
echo "ok"
