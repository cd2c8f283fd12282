# Sourced by the smoke scripts that need a real X display: starts Xvfb at 1280x1024 on a free
# display, with no window manager, and exports DISPLAY, with $work a temporary folder; both go
# at exit. ARENA_SMOKE_WM names a window manager to start on it as well (to try the program
# under one by hand). Without Xvfb or xdotool the script ends with status 77 (skipped).
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "no Xvfb or xdotool: skipped"
    exit 77
fi
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
wm=""
if [ -n "${ARENA_SMOKE_WM:-}" ]; then
    $ARENA_SMOKE_WM >/dev/null 2>&1 &
    wm=$!
    trap 'kill $wm 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
    sleep 1
fi
