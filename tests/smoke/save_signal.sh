#!/usr/bin/env bash
# Starts the save probe in a real X window (Xvfb) in an empty folder and, once its slowed save
# is under way, sends it a signal (SIGHUP unless another is named): the program must end with
# status 0 after the save has finished, with the new file on the card and no temporary file
# left. Exit status 77 (skipped) without Xvfb or xdotool.
set -u
probe=$(realpath "$1")
sig=${2:-HUP}
. "$(dirname "$(realpath "$0")")/xvfb.sh"
mkdir "$work/card" && cd "$work/card" || exit 1
SDL_AUDIODRIVER=dummy timeout 60 "$probe" </dev/null >"$work/out" 2>"$work/err" &
pid=$!
fail() {
    sed 's/^/  out: /' "$work/out"
    sed 's/^/  err: /' "$work/err"
    echo "SIG$sig: $1"
    exit 1
}
for _ in $(seq 400); do
    grep -q '^saving' "$work/out" && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.05
done
grep -q '^saving' "$work/out" || { kill $pid 2>/dev/null; fail "the save did not begin"; }
kill -s "$sig" $pid
wait $pid
rc=$?
[ $rc -eq 0 ] || fail "exit status $rc"
grep -q '^saved' "$work/out" || fail "ended before the save had finished"
[ "$(stat -c %s SaveGames 2>/dev/null)" = 131072 ] || fail "no whole card"
grep -q HANGUP SaveGames || fail "the new file is not on the card"
[ ! -e SaveGames.tmp ] || fail "the temporary file was left"
echo "SIG$sig during a save: ended with status 0, the save on the card"
echo "ok"
