#!/usr/bin/env bash
# Plays the program in a real X window (Xvfb) as a person would, with xdotool: past the intro to
# the title menu, down to GO, a practice race with the accelerator held once the lights are out,
# the pause menu's RETIRE and "yes", the practice-over page's Quit, back to the title and its quit
# dialog ("yes"); the program must end with status 0. Exit status 77 (skipped) without Xvfb or
# xdotool.
#
# Nothing waits on a guessed time: the screen in view is told from a few pixels of the window
# (the page's colours at fixed places of the 320 x 240 design, read from a screenshot), and the
# loading of a level from the "Palette" line the program prints as it sets a level's colours.
# A key pressed while a page turns is lost, so each step presses its keys again until its effect
# is seen.
set -u
program=$(realpath "$1")
data=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
command -v import >/dev/null && command -v convert >/dev/null && command -v stdbuf >/dev/null ||
    { echo "no ImageMagick or stdbuf: skipped"; exit 77; }
. "$here/xvfb.sh"
# The program runs in a copy of the data, so that what it saves stays out of the build.
cp -r "$data" "$work/data" || exit 1
cd "$work/data" || exit 1
SDL_AUDIODRIVER=dummy timeout 400 stdbuf -oL "$program" </dev/null >"$work/out" 2>"$work/err" &
pid=$!
trap 'kill $pid 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
start=$SECONDS

fail() {
    echo "$1 (after $((SECONDS - start)) s, screen: $(screen))"
    sed 's/^/  stderr: /' "$work/err" | head -5
    exit 1
}
alive() { kill -0 $pid 2>/dev/null; }

window=$(timeout 30 xdotool search --sync --pid $pid --name '^PC-KX2$' 2>/dev/null | head -1)
[ -n "$window" ] || fail "no window titled PC-KX2"
# Without a window manager the window keeps its first size when the display mode is set: it is
# sized to the 640 x 480 picture so that the whole of it can be seen.
xdotool windowsize "$window" 640 480 2>/dev/null

press() {
    xdotool windowfocus "$window" keydown "$1" sleep 0.2 keyup "$1" 2>/dev/null
    sleep 0.3
}
# Levels loaded so far: the front end's colours at the start, then one line each level.
palettes() { grep -c 'Palette$' "$work/out"; }

# The probes, at design coordinates (doubled in the window): each prints its colour as "r g b"
# or its brightest grey over a box.
shot() { import -window "$window" "$work/s.png" 2>/dev/null; }
px() {
    convert "$work/s.png" -format \
        "%[fx:int(255*p{$(($1 * 2)),$(($2 * 2))}.r)] %[fx:int(255*p{$(($1 * 2)),$(($2 * 2))}.g)] %[fx:int(255*p{$(($1 * 2)),$(($2 * 2))}.b)]" \
        info: 2>/dev/null
}
box() {
    convert "$work/s.png" -crop $(($3 * 2))x$(($4 * 2))+$(($1 * 2))+$(($2 * 2)) +repage \
        -colorspace gray -format "%[fx:int(255*maxima)]" info: 2>/dev/null || echo 0
}
dark() { set -- $(px "$1" "$2"); [ "${1:-255}" -lt 40 ] && [ "${2:-255}" -lt 40 ] && [ "${3:-255}" -lt 40 ]; }
# The ring on the GO button of the title menu, or on Quit of the practice-over page.
ring_on_go() { set -- $(px 264 200); [ "${3:-0}" -gt 150 ]; }

# The screen in view: title, dialog (the title's quit dialog), over (practice-over page), pause
# (the pause menu), retire (its "RETIRE?" question), question (its other question) or other.
screen() {
    alive || { echo "ended"; return; }
    shot || { echo "none"; return; }
    local r g b
    read -r r g b <<<"$(px 100 100)"
    if [ "${r:-0}" -gt 180 ] && [ "$g" -gt 180 ] && [ "$b" -gt 180 ] && dark 60 32; then
        echo dialog
    elif [ "${r:-0}" -gt 150 ] && [ "$b" -lt 60 ] && dark 60 32; then
        echo title
    elif [ "$(box 60 32 1 1)" -gt 200 ] && [ "$(box 116 230 1 1)" -gt 40 ]; then
        echo over
    elif dark 116 106 && dark 204 106 && dark 116 230 && dark 204 230; then
        if [ "$(box 130 108 60 12)" -gt 100 ]; then
            echo pause
        elif [ "$(box 130 139 10 10)" -gt 100 ]; then
            echo retire
        else
            echo question
        fi
    else
        echo other
    fi
}
# Waits up to $1 seconds for a screen among $2.. (or the condition "race": the race's level
# loaded); prints the last screen seen.
await() {
    local until=$((SECONDS + $1)) s
    shift
    while :; do
        s=$(screen)
        case " $* " in *" $s "*) echo "$s"; return 0 ;; esac
        [ "$SECONDS" -ge "$until" ] && { echo "$s"; return 1; }
        sleep 0.3
    done
}

# 1. Past the intro to the title menu, Down to GO, Return: until the race's level is loaded.
until=$((start + 90))
while [ "$(palettes)" -lt 3 ]; do
    [ $SECONDS -lt $until ] || fail "the race's level was not loaded"
    case $(screen) in
    title) if ring_on_go; then press Return; sleep 1; else press Down; fi ;;
    dialog) press Escape ;;
    ended) fail "the program ended on the title menu" ;;
    *) sleep 0.5 ;;
    esac
done
echo "race level loaded after $((SECONDS - start)) s"

# 2. The race: the accelerator held until the speed readout has moved (the lights are out and
# the car goes), then for five seconds more.
speed() { convert "$work/s.png" -crop 60x24+140+28 +repage rgb:- 2>/dev/null | md5sum; }
until=$((SECONDS + 60))
# The race shows once its white SPEED label is up and the readout holds still over two looks.
still=""
while :; do
    [ $SECONDS -lt $until ] || fail "the race did not show"
    alive || fail "the program ended before the race"
    if [ "$(screen)" = other ] && [ "$(box 2 14 28 10)" -ge 240 ]; then
        now=$(speed)
        [ "$now" = "$still" ] && break
        still=$now
    else
        still=""
    fi
    sleep 0.3
done
moved=0
while :; do
    xdotool windowfocus "$window" keydown a 2>/dev/null
    sleep 1
    alive || fail "the program ended in the race"
    shot
    if [ $moved -eq 0 ] && [ "$(speed)" != "$still" ]; then moved=$SECONDS; fi
    [ $moved -gt 0 ] && [ $((SECONDS - moved)) -ge 5 ] && break
    [ $SECONDS -lt $until ] || fail "the car did not move"
done
xdotool windowfocus "$window" keyup a 2>/dev/null
echo "driven from $((moved - start)) s to $((SECONDS - start)) s"

# 3. Pause menu, RETIRE, "yes": until the practice-over page shows. Down five times reaches the
# last option (QUIT) whatever was lost, Up the one before it (RETIRE). A question that is not
# RETIRE's is answered "no", which goes back to the race.
until=$((SECONDS + 90))
while :; do
    [ $SECONDS -lt $until ] || fail "no practice-over page"
    case $(screen) in
    over) break ;;
    pause)
        for _ in 1 2 3 4 5; do press Down; done
        press Up
        press Return
        await 3 retire question other >/dev/null
        ;;
    retire)
        press Up
        press Return
        await 10 over other question pause >/dev/null
        ;;
    question)
        press Down
        press Return
        await 3 other >/dev/null
        ;;
    ended) fail "the program ended in the race" ;;
    *)
        [ "$(palettes)" -ge 4 ] && { sleep 0.5; continue; }
        press Escape
        await 3 pause retire question >/dev/null
        ;;
    esac
done
echo "practice-over page after $((SECONDS - start)) s"

# 4. Down to Quit, Return: until the title menu shows.
until=$((SECONDS + 60))
while :; do
    [ $SECONDS -lt $until ] || fail "no title menu after the practice-over page"
    case $(screen) in
    title | dialog) break ;;
    over) if ring_on_go; then press Return; await 10 title dialog >/dev/null; else press Down; fi ;;
    ended) fail "the program ended on the practice-over page" ;;
    *) sleep 0.5 ;;
    esac
done
echo "title menu after $((SECONDS - start)) s"

# 5. The quit dialog, Left for "yes", Return: until the program ends.
until=$((SECONDS + 60))
while alive; do
    [ $SECONDS -lt $until ] || fail "the program did not quit"
    case $(screen) in
    title) press Escape; await 3 dialog ended >/dev/null ;;
    dialog) press Left; press Return; await 5 ended title >/dev/null ;;
    *) sleep 0.5 ;;
    esac
done
wait $pid
rc=$?
[ $rc -eq 0 ] || fail "exit status $rc"
echo "ok: ended with status 0 after $((SECONDS - start)) s"
