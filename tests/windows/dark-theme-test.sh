#!/usr/bin/env bash
# zort.exe under a dark colour scheme (the system colours of a prefix of
# its own, as a Windows high-contrast or dark scheme sets them), on Xvfb
# with openbox: after a search, the county and both designators must
# stand out from the window's face by 4.5:1, measured on a screenshot.
#   dark-theme-test.sh ZORT_EXE SAMPLE_LIBRARY WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
prefix="$3/dark-prefix"
title="ZORT - kody pocztowe"
wine() { "$here/wine.sh" "$prefix" "$@"; }
source "$here/../desktop/harness.sh"
at_exit+=('WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null')
start_display || exit 1
install_program "$1" "$2" zort.exe
mkdir -p "$(dirname "$prefix")"
if [ ! -d "$prefix" ]; then
    wine wineboot --init >/dev/null 2>&1
    WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w
fi
# The colours of qt6ct's "darker" scheme, as Windows keeps them.
while read -r name rgb; do
    wine reg add 'HKCU\Control Panel\Colors' /v "$name" /t REG_SZ /d "$rgb" /f >/dev/null 2>&1
done <<'COLOURS'
ButtonFace 66 66 69
Window 48 47 46
WindowText 255 255 255
ButtonText 255 255 255
HotTrackingColor 9 134 211
COLOURS
WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null
WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w

wine "$work/app/zort.exe" >/dev/null 2>&1 &
pids+=($!)
wait_for_windows "$title" 1 1800 || { echo "the window did not open"; exit 1; }
wait_for_focus "$title" || { echo "the window did not get the focus"; exit 1; }
window="$(xdotool search --onlyvisible --name "^$title\$" | head -1)"
xdotool type --delay 80 "00950"
xdotool key Return
# The answer is waited for: it is there once it stands out (at most 90 s),
# and the last look is said.
measure() {
    import -window "$window" -depth 8 "ppm:$work/window.ppm" 2>/dev/null &&
        "$here/../desktop/contrast.py" "$work/window.ppm" "ZORT:360,28,57,20" \
            "POLSKA:280,28,36,20" "county:32,76,150,13"
}
eventually 900 measure >/dev/null
measure
