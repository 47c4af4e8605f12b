#!/usr/bin/env bash
# tools/lib/shoot.sh PNG PROGRAM [ARGUMENTS...]: runs inside tools/desktop. Starts the program, waits until it shows
# a window and the screen has settled, saves a screenshot of the whole screen, and ends the program.
source "$(dirname "$0")/common.sh"

png=$1
shift
"$@" &
program=$!

xcheck() { /usr/bin/python3 "$root/tools/lib/xcheck.py" "$@"; }
gone() { ! kill -0 "$program" 2>/dev/null; }

started=$SECONDS
until xcheck app-window "$program"; do
    if gone; then
        wait "$program" && status=0 || status=$?
        fail "the program ended (status $status) before it showed a window"
    fi
    ((SECONDS - started < 60)) || fail "the program showed no window within a minute"
    sleep 0.05
done

# Settled: two pictures of the screen in a row are the same (springs and fades have come to rest). The first
# window can be the notification-area icon alone, with the first start's tour due 600 ms later: the comparing
# starts after that.
sleep 1.5
previous= started=$SECONDS
while ((SECONDS - started < 20)); do
    current=$(import -window root rgb:- | md5sum)
    [[ $current == "$previous" ]] && break
    previous=$current
    sleep 0.2
done
gone && fail "the program ended while it was starting"

mkdir -p "$(dirname "$png")"
import -window root "$png"
kill -TERM "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
echo "screenshot: $png"
