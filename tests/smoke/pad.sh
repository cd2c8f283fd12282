#!/usr/bin/env bash
# Starts the pad probe in a real X window (Xvfb) and holds Z with xdotool: the probe must see
# the cross button in the pad word. Exit status 77 (skipped) without Xvfb or xdotool.
set -u
probe=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/xvfb.sh"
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
