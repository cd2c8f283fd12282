#!/usr/bin/env bash
# Starts a program without a display (SDL's dummy driver) and, when Xvfb is there, in a real
# X window; each run must end with status 0. The window must be titled "PC-KX2" whenever it
# is seen. Where no display can be had, the program must end nonzero and say why.
set -u
program=$1
data=$2
cd "$data" || exit 1
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 "$program" </dev/null >/dev/null
rc=$?
[ $rc -eq 0 ] || { echo "dummy display: exit status $rc"; exit 1; }
# A program that cannot start says why and ends with a nonzero status.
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
if command -v Xvfb >/dev/null; then
    display=:$((100 + RANDOM % 800))
    Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null' EXIT
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
    DISPLAY=$display SDL_AUDIODRIVER=dummy timeout 60 "$program" </dev/null >/dev/null &
    pid=$!
    titles=""
    while kill -0 $pid 2>/dev/null; do
        t=$(DISPLAY=$display xdotool search --name . getwindowname %@ 2>/dev/null | sort -u)
        [ -n "$t" ] && titles="$t"
        sleep 0.05
    done
    wait $pid
    rc=$?
    [ $rc -eq 0 ] || { echo "X display: exit status $rc"; exit 1; }
    if [ -n "$titles" ] && [ "$titles" != "PC-KX2" ]; then
        echo "window titles: $titles"
        exit 1
    fi
fi
echo "ok"
