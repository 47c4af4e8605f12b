#!/usr/bin/env bash
# tests/OverlayProbe/check.sh [--windows] [--scale S] [--no-compositor] OUTPUT-FOLDER
#
# Runs the overlay probe on a throw-away X display (Xvfb, openbox, xcompmgr, an empty home) above another window
# (xterm; Notepad under Wine, which knows only its own windows as a foreground) and drives both with real input:
#   1. a click on the closed pill opens it while the window below still has the keyboard (no activation on click);
#   2. typing reaches the probe; Escape closes it and the keyboard goes back to the window below;
#   3. with the probe open again, a click beside the pill reaches the window below, which takes the keyboard.
# Screenshots of each step go to OUTPUT-FOLDER; the probe's own lines are in OUTPUT-FOLDER/probe.log.
# Build first: tools/build dev OverlayProbe, or tools/build windows OverlayProbe.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
windows=0 scale=1 compositor=1
while [[ $# -gt 1 ]]; do
    case $1 in
    --windows) windows=1 ;;
    --scale) scale=$2; shift ;;
    --no-compositor) compositor=0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
out=${1:?usage: check.sh [--windows] [--scale S] [--no-compositor] OUTPUT-FOLDER}
mkdir -p "$out"
out=$(cd "$out" && pwd)

home=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    if ((windows)); then WINEPREFIX=$home/wine wineserver -k 2>/dev/null || true; fi
    rm -rf "$home"
}
trap cleanup EXIT

export HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
export XDG_CACHE_HOME=$home/cache
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS

display=:$((RANDOM % 400 + 500))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
if ((compositor)); then
    xcompmgr >/dev/null 2>&1 &
    pids+=($!)
fi
sleep 1

px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s }'; }
shot() { import -window root "$out/$1.png"; }
active() { xdotool getactivewindow 2>/dev/null || echo none; }
fail() {
    echo "FAILED: $*" >&2
    shot failure
    exit 1
}
await_line() { # await_line PATTERN: waits for the probe to print a line matching PATTERN
    for _ in $(seq 150); do grep -q -- "$1" "$out/probe.log" && return 0; sleep 0.1; done
    fail "the probe never said \"$1\""
}

if ((windows)); then
    export WINEPREFIX=$home/wine WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
    wineboot -i >/dev/null 2>&1
    dpi=$(awk -v s="$scale" 'BEGIN { printf "%d", 96 * s }')
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wineserver -w
    wine notepad >/dev/null 2>&1 &
    pids+=($!)
    below=$(xdotool search --sync --onlyvisible --name 'Notepad' | head -n 1)
    xdotool windowmove "$below" 0 0 windowsize "$below" 1600 1000
    folder=$root/build/windows/test-programs
    (cd "$folder" && exec wine OverlayProbe.exe) >"$out/probe.log" 2>"$out/probe.err" &
    pids+=($!)
else
    xterm -geometry 200x72+0+0 -title below -e bash --norc --noprofile &
    pids+=($!)
    below=$(xdotool search --sync --onlyvisible --name '^below$' | head -n 1)
    QT_SCALE_FACTOR=$scale "$root/build/dev/test-programs/OverlayProbe" >"$out/probe.log" 2>"$out/probe.err" &
    pids+=($!)
fi
await_line "window "
probe=$(xdotool search --sync --onlyvisible --name '^VorleQuib probe$' | head -n 1)
sleep 1

pill_x=800 pill_y=$(px 46) beside_x=$(px 150) beside_y=$(px 40) below_y=960

# The window below takes the keyboard from a click of its own.
xdotool mousemove $pill_x $below_y click 1
sleep 0.5
[[ $(active) == "$below" ]] || fail "the window below did not take the keyboard"
xdotool type --delay 40 "before"
shot 1-closed

# 1. A click on the closed pill: the window manager does not activate the probe; the probe takes the keyboard.
xdotool mousemove $pill_x "$pill_y" click 1
await_line "opened"
sleep 0.7
[[ $(active) == "$probe" ]] || fail "the open probe does not have the keyboard"

# 2. The keyboard is the probe's; Escape hands it back.
xdotool type --delay 60 "hello"
await_line "typed hello"
shot 2-open
xdotool key Escape
await_line "closed; foreground returned"
sleep 0.7
[[ $(active) == "$below" ]] || fail "the keyboard did not go back to the window below"
xdotool type --delay 40 " back"
sleep 0.3
shot 3-returned

# 3. Open again; a click beside the pill, inside the probe's window, reaches the window below.
xdotool mousemove $pill_x "$pill_y" click 1
sleep 0.7
[[ $(active) == "$probe" ]] || fail "the probe did not open a second time"
presses=$(grep -c "pressed" "$out/probe.log")
xdotool mousemove "$beside_x" "$beside_y" click 1
sleep 0.7
[[ $(active) == "$below" ]] || fail "the click beside the pill did not reach the window below"
[[ $(grep -c "pressed" "$out/probe.log") == "$presses" ]] || fail "the probe took the click beside the pill"
shot 4-click-through

# The pill enlarged, to look at its edge and text.
import -window root -crop "$(px 420)x$(px 100)+$((800 - $(px 210)))+0" +repage "$out/5-pill.png"
echo "passed; screenshots in $out"
