#!/usr/bin/env bash
# Plays the program in a real X window (Xvfb) as a person would, with xdotool: past the intro to
# the title menu, down to GO, a practice race with the accelerator held once the lights are out,
# the pause menu's RETIRE and "yes", the practice-over page's Quit, back to the title and its quit
# dialog ("yes"); the program must end with status 0. Exit status 77 (skipped) without Xvfb or
# xdotool.
#
# The X server has no window manager: the program's window must cover the whole 1280 x 1024
# screen by itself, showing the 4:3 picture scaled to fit (1280 x 960, with black bands above
# and below). On the title page the picture's four corners and its middle must lie where that
# puts them.
#
# Nothing waits on a guessed time: the screen in view is told from a few pixels of the screen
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
trap 'kill $pid 2>/dev/null; [ -n "$wm" ] && kill $wm 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
start=$SECONDS

fail() {
    echo "$1 (after $((SECONDS - start)) s, screen: $(screen))"
    sed 's/^/  stderr: /' "$work/err" | head -5
    exit 1
}
alive() { kill -0 $pid 2>/dev/null; }

window=$(timeout 30 xdotool search --sync --pid $pid --name '^PC-KX2$' 2>/dev/null | head -1)
[ -n "$window" ] || fail "no window titled PC-KX2"
press() {
    xdotool windowfocus "$window" keydown "$1" sleep 0.2 keyup "$1" 2>/dev/null
    sleep 0.3
}
# Levels loaded so far: the front end's colours at the start, then one line each level.
palettes() { grep -c 'Palette$' "$work/out"; }

# The screen's size, and where the 4:3 picture lies on it: scaled to fit by scale/1000, at (ox, oy).
read -r sw sh <<<"$(xdotool getdisplaygeometry 2>/dev/null)"
scale=$((sw * 1000 / 320 < sh * 1000 / 240 ? sw * 1000 / 320 : sh * 1000 / 240))
ox=$(((sw - 320 * scale / 1000) / 2))
oy=$(((sh - 240 * scale / 1000) / 2))
# The screen pixel at the middle of the top-left quarter of design pixel (x, y): the 640 x 480
# program's pixel (2x, 2y), the 320 x 240 program's (x, y).
sx() { echo $((ox + (4 * $1 + 1) * scale / 4000)); }
sy() { echo $((oy + (4 * $1 + 1) * scale / 4000)); }

# The probes, at design coordinates: each prints a colour as "r g b", or the brightest grey over
# a box of design pixels. rgb reads a screen pixel.
shot() { import -window root "$work/s.png" 2>/dev/null; }
rgb() {
    convert "$work/s.png" -format \
        "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" \
        info: 2>/dev/null
}
px() { rgb "$(sx "$1")" "$(sy "$2")"; }
box() {
    convert "$work/s.png" -crop $(($3 * scale / 1000))x$(($4 * scale / 1000))+$(sx "$1")+$(sy "$2") \
        +repage -colorspace gray -format "%[fx:int(255*maxima)]" info: 2>/dev/null || echo 0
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

# The picture's corners and middle on the title page. The game's colours are never pure black:
# a pixel of the picture is lit, the bands beside it are black.
lit() { set -- $(rgb "$1" "$2"); [ $(($1 + $2 + $3)) -gt 0 ]; }
unlit() { set -- $(rgb "$1" "$2"); [ $(($1 + $2 + $3)) -eq 0 ]; }
# Pixel (x, y) lies off the picture: black where it is on the screen.
outside() { [ "$1" -lt 0 ] || [ "$2" -lt 0 ] || [ "$1" -ge "$sw" ] || [ "$2" -ge "$sh" ] || unlit "$1" "$2"; }
picture_placed() {
    local x0=$ox y0=$oy x1=$((ox + 320 * scale / 1000 - 1)) y1=$((oy + 240 * scale / 1000 - 1))
    lit $x0 $y0 && lit $x1 $y0 && lit $x0 $y1 && lit $x1 $y1 || return 1
    for p in "$((x0 - 1)) $y0" "$x0 $((y0 - 1))" "$((x1 + 1)) $y0" "$x1 $((y0 - 1))" \
        "$((x0 - 1)) $y1" "$x0 $((y1 + 1))" "$((x1 + 1)) $y1" "$x1 $((y1 + 1))"; do
        outside $p || return 1
    done
    # The middle of the screen's picture is the page's: lit, and the page is told from its
    # colours at design places (screen), which holds for the title page here.
    lit $(sx 160) $(sy 120)
}
until=$((start + 60))
until [ "$(screen)" = title ]; do
    [ $SECONDS -lt $until ] ||
        fail "no title menu, window $(xdotool getwindowgeometry "$window" 2>/dev/null | tr '\n' ' ')"
    alive || fail "the program ended before the title menu"
    sleep 0.5
done
picture_placed || fail "the picture is not where a ${sw}x${sh} screen puts the 4:3 picture \
(corners $(rgb $ox $oy) / $(rgb $((ox + 320 * scale / 1000 - 1)) $((oy + 240 * scale / 1000 - 1))), \
window $(xdotool getwindowgeometry "$window" 2>/dev/null | tr '\n' ' '))"
echo "title page: the picture fills $((320 * scale / 1000))x$((240 * scale / 1000)) at ($ox, $oy) of ${sw}x${sh}"
cp "$work/s.png" "${ARENA_SMOKE_SHOT:-/dev/null}" 2>/dev/null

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
speed() {
    convert "$work/s.png" -crop $((30 * scale / 1000))x$((12 * scale / 1000))+$(sx 70)+$(sy 14) +repage \
        rgb:- 2>/dev/null | md5sum
}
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
