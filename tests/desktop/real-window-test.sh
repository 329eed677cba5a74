#!/usr/bin/env bash
# The real program on a real X server (Xvfb) with a window manager (openbox),
# driven by real input events (xdotool). The field is read through the
# clipboard: Ctrl+C copies what is selected, so a whole copied code means the
# whole code is selected. Boxes are found by their window titles.
#   real-window-test.sh ZORT_BINARY SAMPLE_LIBRARY
set -uo pipefail
zort_binary="$1"
sample_library="$2"
title="ZORT - kody pocztowe"

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Our own display: the first free number from 90 up.
display=""
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "no free display"; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

failures=0
passed=0
fail() { echo "FAIL [$case_name]: $*"; failures=$((failures + 1)); case_failed=1; }

windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
wait_for_windows() { # name count
    for _ in $(seq 60); do
        [ "$(windows_named "$1")" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
settle() { sleep 0.4; }

start_program() {
    rm -rf "$work/app"
    mkdir -p "$work/app"
    cp "$zort_binary" "$work/app/zort"
    cp "$sample_library" "$work/app/zort.dll"
    QT_QPA_PLATFORM=xcb "$work/app/zort" >/dev/null 2>&1 &
    program=$!
    pids+=("$program")
    if ! wait_for_windows "$title" 1; then
        fail "the window did not open"
        return 1
    fi
    settle
    main_window="$(xdotool search --onlyvisible --name "^$title\$" | head -1)"
}
stop_program() {
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
}

# What Ctrl+C in the field copies: the selected part of the field. xclip
# stays behind to serve "nothing" until the program takes the clipboard, so
# it must not hold this function's output open.
copied_selection() {
    printf "nothing" | timeout 5 xclip -selection clipboard -i >/dev/null 2>&1
    xdotool key --clearmodifiers ctrl+c
    sleep 0.2
    timeout 2 xclip -selection clipboard -o 2>/dev/null
}

# Closes the box with this title by Enter, after checking it is there.
close_box() { # title [expected count of windows with that title]
    local count="${2:-1}"
    if ! wait_for_windows "$1" "$count"; then
        fail "no box \"$1\""
        return
    fi
    settle
    xdotool key Return
    settle
}

expect_no_box() { # title count-while-none
    settle
    [ "$(windows_named "$1")" -le "$2" ] || fail "unexpected box \"$1\""
}

expect_selected() { # text
    local got
    got="$(copied_selection)"
    [ "$got" = "$1" ] || fail "selected '$got', expected '$1'"
}

run_case() {
    case_name="$1"
    case_failed=0
    start_program && "$2"
    stop_program
    [ "$case_failed" -eq 0 ] && passed=$((passed + 1)) && echo "ok   $case_name"
}

# At start-up the field is entered: its whole text is selected, so a
# refused key leaves a blank, edited field (Escape brings it back).
startup_selects_the_field() {
    expect_selected "__-___"
    xdotool type --delay 80 "00950"
    xdotool key Return
    settle
    expect_selected "00-950"
}

found_code_selects_the_code() {
    xdotool type --delay 80 "31000"
    xdotool key Return
    settle
    expect_no_box "Informacja" 0
    expect_selected "31-000"
}

not_found_box_then_the_code_selected() {
    xdotool type --delay 80 "99999"
    xdotool key Return
    close_box "Informacja"
    expect_selected "99-999"
    xdotool type --delay 80 "31000"
    xdotool key Return
    settle
    expect_no_box "Informacja" 0
    expect_selected "31-000"
}

partial_code_not_found_then_refusal() {
    xdotool type --delay 80 "9"
    xdotool key Return
    close_box "Informacja"
    close_box "$title" 2 # the invalid-input report follows the result
    expect_selected "_" # the first blank position
}

info_box_then_the_code_selected() {
    xdotool type --delay 80 "31000"
    xdotool key Tab  # to Szukaj
    xdotool key Tab  # to Koniec
    xdotool key Tab  # to the list
    xdotool key Tab  # to Info
    xdotool key space
    close_box "Informacja"
    expect_selected "31-000"
}

library_error_then_the_code_selected() {
    rm -f "$work/app/zort.dll"
    xdotool type --delay 80 "31000"
    xdotool key Return
    close_box "Error"
    expect_selected "31-000"
}

escape_restores_the_code() {
    xdotool type --delay 80 "31000"
    xdotool key Return
    settle
    xdotool type --delay 80 "12"
    xdotool key Escape
    settle
    expect_selected "31-000"
}

exit_test_by_tab_and_by_click() {
    xdotool type --delay 80 "12"
    xdotool key Tab
    close_box "$title" 2
    expect_selected "_"
    # A click on "Koniec" is refused: the program goes on.
    xdotool mousemove --window "$main_window" 160 200 click 1
    close_box "$title" 2
    kill -0 "$program" 2>/dev/null || fail "Koniec acted on a refused exit"
    xdotool key Escape
    xdotool mousemove --window "$main_window" 160 200 click 1
    sleep 1
    kill -0 "$program" 2>/dev/null && fail "Koniec did not end the program"
}

# The window manager shows the program's own icon, 32 by 32.
window_has_its_icon() {
    xprop -id "$main_window" _NET_WM_ICON 2>/dev/null | grep -q "Icon (32 x 32)" ||
        fail "no 32x32 icon on the window"
}

run_case "the window has its icon" window_has_its_icon
run_case "start-up selects the field" startup_selects_the_field
run_case "a found code is selected after the search" found_code_selects_the_code
run_case "not found: the box, then the code selected" not_found_box_then_the_code_selected
run_case "partial code not found: the box, then the refusal" partial_code_not_found_then_refusal
run_case "Info: the box, then the code selected" info_box_then_the_code_selected
run_case "library error: the dialog, then the code selected" library_error_then_the_code_selected
run_case "Escape brings back the code" escape_restores_the_code
run_case "exit test by Tab and by a click on a button" exit_test_by_tab_and_by_click

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
