#!/usr/bin/env bash
# Starts a program in a real X window (Xvfb) and quits it as a player would, through the title
# menu's quit dialog (Escape, then Left for "yes", then Return), with xdotool; the program must
# end with status 0 and its window must be titled "PC-KX2" whenever it is seen. The keys are
# sent again until the program ends, since a key pressed during the intro or a page turn does
# not reach the dialog. Exit status 77 (skipped) without Xvfb or xdotool.
set -u
program=$(realpath "$1")
data=$2
here=$(dirname "$(realpath "$0")")
cd "$data" || exit 1
. "$here/xvfb.sh"
SDL_AUDIODRIVER=dummy timeout 120 "$program" </dev/null >/dev/null &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^PC-KX2$' 2>/dev/null | head -1)
[ -n "$window" ] || { echo "no window titled PC-KX2"; kill $pid 2>/dev/null; exit 1; }
titles=""
press() {
    xdotool windowfocus "$window" keydown "$1" sleep 0.15 keyup "$1" 2>/dev/null
    sleep 0.35
}
while kill -0 $pid 2>/dev/null; do
    t=$(xdotool search --name . getwindowname %@ 2>/dev/null | sort -u)
    [ -n "$t" ] && titles="$t"
    kill -0 $pid 2>/dev/null && press Escape
    kill -0 $pid 2>/dev/null && press Left
    kill -0 $pid 2>/dev/null && press Return
    sleep 0.5
done
wait $pid
rc=$?
[ $rc -eq 0 ] || { echo "X display: exit status $rc"; exit 1; }
if [ -n "$titles" ] && [ "$titles" != "PC-KX2" ]; then
    echo "window titles: $titles"
    exit 1
fi
echo "ok"
