#!/usr/bin/env bash
# Starts a program in a real X window (Xvfb). Once its window is up, a request to close the
# window must leave it running; then each of SIGTERM, SIGINT and SIGHUP must end it within 2 s
# with status 0. With "may-end" the program may also end by itself (status 0) before that. Exit
# status 77 (skipped) without Xvfb or xdotool.
set -u
close_request=$(realpath "$1")
program=$(realpath "$2")
data=$3
may_end=${4:-}
. "$(dirname "$0")/xvfb.sh"
cd "$data" || exit 1
# Ends the script unless the program may end by itself and did so with status 0.
ended_early() {
    wait $pid
    rc=$?
    if [ -n "$may_end" ] && [ $rc -eq 0 ]; then
        echo "SIG$sig: ended by itself before the signal"
        return 0
    fi
    cat "$work/out"
    echo "SIG$sig: $1 (exit status $rc)"
    exit 1
}
for sig in TERM INT HUP; do
    SDL_AUDIODRIVER=dummy timeout 60 "$program" </dev/null >"$work/out" 2>&1 &
    pid=$!
    timeout 20 xdotool search --sync --name '^PC-KX2$' >/dev/null 2>&1
    # The window may be made anew once the renderer is chosen: ask whichever one is up.
    asked=0
    for _ in $(seq 50); do
        kill -0 $pid 2>/dev/null || break
        window=$(xdotool search --name '^PC-KX2$' 2>/dev/null | head -1)
        [ -n "$window" ] && "$close_request" "$window" 2>/dev/null && { asked=1; break; }
        sleep 0.1
    done
    sleep 0.3
    if ! kill -0 $pid 2>/dev/null; then
        if [ $asked -eq 1 ]; then
            ended_early "closing the window ended the program"
        else
            ended_early "ended before its window could be asked to close"
        fi
        continue
    fi
    [ $asked -eq 1 ] || { kill -KILL $pid; echo "could not ask the window to close"; exit 1; }
    if ! kill -s $sig $pid 2>/dev/null; then
        ended_early "ended before the signal"
        continue
    fi
    ended=0
    for _ in $(seq 40); do
        kill -0 $pid 2>/dev/null || { ended=1; break; }
        sleep 0.05
    done
    if [ $ended -eq 0 ]; then
        kill -KILL $pid 2>/dev/null
        wait $pid 2>/dev/null
        echo "SIG$sig: still running 2 s after the signal"
        exit 1
    fi
    wait $pid
    rc=$?
    [ $rc -eq 0 ] || { cat "$work/out"; echo "SIG$sig: exit status $rc"; exit 1; }
    echo "SIG$sig: ended with status 0"
done
echo "ok"
