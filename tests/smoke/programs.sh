#!/usr/bin/env bash
# Starts a program in a real X window (Xvfb) and quits it as a player would, through the title
# menu's quit dialog (Escape, then Left for "yes", then Return), with xdotool; the program must
# end with status 0 and its window must be titled "PC-KX2" whenever it is seen. The keys are
# sent again until the program ends, since a key pressed during the intro or a page turn does
# not reach the dialog. Exit status 77 (skipped) without Xvfb or xdotool. First, where no
# display can be had, the program must end nonzero and say why.
set -u
program=$(realpath "$1")
data=$2
here=$(dirname "$(realpath "$0")")
cd "$data" || exit 1
for video in no_such_driver x11; do
    err=$(env -u DISPLAY SDL_VIDEODRIVER=$video SDL_AUDIODRIVER=dummy timeout 60 "$program" \
        </dev/null 2>&1 >/dev/null)
    rc=$?
    [ $rc -ne 0 ] && [ $rc -ne 124 ] || { echo "no display ($video): exit status $rc"; exit 1; }
    case $err in
    *"cannot start the display"*) ;;
    *) echo "no display ($video): no reason given: $err"; exit 1 ;;
    esac
done
. "$here/xvfb.sh"
SDL_AUDIODRIVER=dummy timeout 120 "$program" </dev/null >/dev/null &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^PC-KX2$' 2>/dev/null | head -1)
[ -n "$window" ] || { echo "no window titled PC-KX2"; kill $pid 2>/dev/null; exit 1; }
titles=""
press() {
    xdotool windowfocus "$window" keydown "$1" sleep 0.15 keyup "$1" 2>/dev/null
    sleep 0.85
}
while kill -0 $pid 2>/dev/null; do
    t=$(xdotool search --name . getwindowname %@ 2>/dev/null | sort -u)
    [ -n "$t" ] && titles="$t"
    # A second Escape backs out of a set-up page that a Return opened; on the title menu it
    # closes the dialog, and the Return then opens the race mode page, left the next round.
    kill -0 $pid 2>/dev/null && press Escape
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
