#!/usr/bin/env bash
# The real program under a dark theme (qt6ct's "darker" colour scheme,
# Fusion style) on Xvfb with openbox: after a search, the county and both
# designators must stand out from the window's face by 4.5:1, measured on a
# screenshot of the window.
#   dark-theme-test.sh ZORT_BINARY SAMPLE_LIBRARY
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/harness.sh"
title="ZORT - kody pocztowe"
install_program "$1" "$2" zort
mkdir -p "$work/config/qt6ct"
cat >"$work/config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
CONF

start_display || exit 1
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORMTHEME=qt6ct QT_QPA_PLATFORM=xcb \
    "$work/app/zort" >/dev/null 2>&1 &
pids+=($!)
wait_for_windows "$title" 1 || { echo "the window did not open"; exit 1; }
wait_for_focus "$title" || { echo "the window did not get the focus"; exit 1; }
window="$(xdotool search --onlyvisible --name "^$title\$" | head -1)"
xdotool type --delay 80 "00950"
xdotool key Return
# The results' places in the window: the designators at their designed
# places, the county inside its group box. The answer is waited for: it
# is there once they stand out (at most 90 s), and the last look is said.
measure() {
    import -window "$window" -depth 8 "ppm:$work/window.ppm" 2>/dev/null &&
        "$here/contrast.py" "$work/window.ppm" "ZORT:360,28,57,20" "POLSKA:280,28,36,20" \
            "county:32,76,150,13"
}
eventually 900 measure >/dev/null
measure
