#!/usr/bin/env bash
# The real program scaled by 2 on a 1280x800 screen (Xvfb, openbox): its
# designed place would put the title bar's buttons off the screen, so the
# window must open wholly on it, frame included.
#   placement-test.sh ZORT_BINARY SAMPLE_LIBRARY
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/harness.sh"
title="ZORT - kody pocztowe"
install_program "$1" "$2" zort
export ZORT_SCREEN=1280x800
start_display || exit 1
QT_SCALE_FACTOR=2 QT_QPA_PLATFORM=xcb "$work/app/zort" >/dev/null 2>&1 &
pids+=($!)
wait_for_windows "$title" 1 || { echo "the window did not open"; exit 1; }
window="$(xdotool search --onlyvisible --name "^$title\$" | head -1)"
# The frame: the window manager's parent of the program's window, once it
# has one. The window may move onto the screen when its borders come: it
# is given until then (at most 90 s), and where it ends is said.
framed_on_screen() {
    local frame
    frame="$(xwininfo -id "$window" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')"
    eval "$(xwininfo -id "$frame" | awk -F: '
        /Absolute upper-left X/ {print "x=" $2+0} /Absolute upper-left Y/ {print "y=" $2+0}
        /Width/ {print "w=" $2+0} /Height/ {print "h=" $2+0}')"
    [ "$frame" != "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" ] &&
        [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 800 ]
}
eventually 900 framed_on_screen
echo "frame at $x,$y, $w x $h on a 1280x800 screen"
if ! framed_on_screen; then
    echo "FAIL: the window does not lie wholly on the screen"
    exit 1
fi
