#!/usr/bin/env bash
# tests/OverlayProbe/check.sh [--windows] [--scale S] [--no-compositor] OUTPUT-FOLDER
#
# Runs the overlay probe on a throw-away desktop (tools/desktop, 1600 x 1000) above another window
# (xterm; Notepad under Wine, which knows only its own windows as a foreground) and drives both with real input:
#   1. a click on the closed pill opens it while the window below still has the keyboard (no activation on click);
#   2. typing reaches the probe;
#   3. a click beside the pill reaches the window below, which takes the keyboard;
#   4. opened again, Escape closes the probe and the keyboard goes back to the window below.
# Screenshots of each step go to OUTPUT-FOLDER; the probe's own lines are in OUTPUT-FOLDER/probe.log.
# Build first: tools/build dev OverlayProbe, or tools/build windows OverlayProbe.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
options=("$@")
windows=0 scale=1 desktop_options=()
while [[ $# -gt 1 ]]; do
    case $1 in
    --windows) windows=1 && desktop_options+=(--wine) ;;
    --scale) scale=$2 && desktop_options+=(--scale "$2") && shift ;;
    --no-compositor) desktop_options+=(--no-compositor) ;;
    *) echo "unknown option $1" >&2 && exit 2 ;;
    esac
    shift
done
out=${1:?usage: check.sh [--windows] [--scale S] [--no-compositor] OUTPUT-FOLDER}
mkdir -p "$out"
out=$(cd "$out" && pwd)
preset=dev program=OverlayProbe
((windows)) && preset=windows program=OverlayProbe.exe
program=$root/build/$preset/test-programs/$program
if [[ ! -x $program ]]; then
    echo "$program is missing: tools/build $preset OverlayProbe makes it" >&2
    exit 1
fi

# Everything runs on a throw-away desktop of its own.
if [[ -z ${VORLEQUIB_DESKTOP:-} ]]; then
    exec "$root/tools/desktop" --size 1600x1000 "${desktop_options[@]}" -- "$0" "${options[@]:0:${#options[@]}-1}" "$out"
fi

pids=() probe= below=
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s }'; }
shot() { import -window root "$out/$1.png"; }
# The window with the X input focus: under Wine the active window of the window manager can lag behind it.
active() { xdotool getwindowfocus 2>/dev/null || echo none; }
fail() {
    echo "FAILED: $* (focus $(active), probe $probe, below $below)" >&2
    xwininfo -root -tree | grep -iE "probe|notepad|below" >&2 || true
    shot failure
    exit 1
}
await_line() { # await_line PATTERN: waits for the probe to print a line matching PATTERN
    for _ in $(seq 150); do grep -q -- "$1" "$out/probe.log" && return 0; sleep 0.1; done
    fail "the probe never said \"$1\""
}

if ((windows)); then
    # Wine's own desktop: with the window manager in charge of its windows, Wine 8 cannot move the keyboard to a
    # window that asks for it, which Windows can.
    # Notepad stays left of the pill (Wine scales these sizes): Wine's desktop draws a window of another process
    # that is activated above the topmost probe, which Windows never does (see docs/platforms.md).
    for value in iWindowPosX=0 iWindowPosY=0 iWindowPosDX=330 iWindowPosDY=600; do
        wine reg add 'HKCU\Software\Microsoft\Notepad' /v "${value%=*}" /t REG_DWORD /d "${value#*=}" /f \
            >/dev/null 2>&1
    done
    # The registry lives in the desktop's wineserver, which keeps running, so the values are there for Notepad.
    wine explorer /desktop=VorleQuib,1600x1000 notepad >/dev/null 2>&1 &
    pids+=($!)
    below=$(xdotool search --sync --onlyvisible --name 'Notepad' | head -n 1)
    (cd "$(dirname "$program")" && exec wine explorer /desktop=VorleQuib,1600x1000 OverlayProbe.exe) \
        >"$out/probe.log" 2>"$out/probe.err" &
    pids+=($!)
else
    xterm -geometry 200x72+0+0 -title below -e bash --norc --noprofile &
    pids+=($!)
    below=$(xdotool search --sync --onlyvisible --name '^below$' | head -n 1)
    "$program" >"$out/probe.log" 2>"$out/probe.err" &
    pids+=($!)
fi
await_line "window "
probe=$(xdotool search --sync --onlyvisible --name '^VorleQuib probe$' | head -n 1)
sleep 1

# X's own focus is checked too on Linux; under Wine the probe's lines tell what Windows sees.
focus_is() { ((windows)) || [[ $(active) == "$1" ]]; }
eval "$(xdotool getwindowgeometry --shell "$below")"
pill_x=800 pill_y=$(px 46) beside_x=$((X + 150)) beside_y=$(px 200) below_x=$((X + WIDTH / 2))
below_y=$((Y + HEIGHT - 60))

# The window below takes the keyboard from a click of its own.
xdotool mousemove $below_x $below_y click 1
sleep 0.5
focus_is "$below" || fail "the window below did not take the keyboard"
xdotool type --delay 40 "before"
shot 1-closed

# 1. A click on the closed pill: the probe opens while the window below still has the keyboard, so the click
#    itself did not activate it; then the probe takes the keyboard.
xdotool mousemove $pill_x "$pill_y" click 1
await_line "opened"
grep -q "opened; previous foreground 0x0;" "$out/probe.log" && fail "nothing had the keyboard before the probe"
grep -q "opened; previous foreground $(printf '0x%x' "$probe");" "$out/probe.log" &&
    fail "the click on the closed pill activated the probe"
sleep 0.7
focus_is "$probe" || fail "the open probe does not have the keyboard"

# 2. The keyboard is the probe's.
xdotool type --delay 60 "hello"
await_line "typed hello"
shot 2-open

# 3. A click beside the pill, inside the probe's window, reaches the window below, which takes the keyboard.
presses=$(grep -c "pressed" "$out/probe.log" || true)
deactivations=$(grep -c "deactivated" "$out/probe.log" || true)
xdotool mousemove "$beside_x" "$beside_y" click 1
sleep 0.7
focus_is "$below" || fail "the click beside the pill did not reach the window below"
[[ $(grep -c "deactivated" "$out/probe.log" || true) -gt $deactivations ]] || fail "the probe kept the keyboard"
[[ $(grep -c "pressed" "$out/probe.log" || true) == "$presses" ]] || fail "the probe took the click beside the pill"
xdotool type --delay 40 " beside"
shot 3-click-through

# 4. Open again; Escape hands the keyboard back to the window that had it.
xdotool mousemove $pill_x "$pill_y" click 1
sleep 0.7
[[ $(grep -c "opened" "$out/probe.log" || true) -ge 2 ]] || fail "the probe did not open a second time"
focus_is "$probe" || fail "the probe did not take the keyboard a second time"
xdotool key Escape
await_line "closed; foreground returned to 0x[0-9a-f]*: 1"
sleep 0.7
focus_is "$below" || fail "the keyboard did not go back to the window below"
xdotool type --delay 40 " back"
sleep 0.3
shot 4-returned

# The pill enlarged, to look at its edge and text.
import -window root -crop "$(px 420)x$(px 100)+$((800 - $(px 210)))+0" +repage "$out/5-pill.png"
echo "passed; screenshots in $out"
