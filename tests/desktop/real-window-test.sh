#!/usr/bin/env bash
# The real program on a real X server (Xvfb) with a window manager (openbox),
# driven by real input events (xdotool), through the cases of
# window-cases.sh. The field is read through the clipboard: Ctrl+C copies
# what is selected, so a whole copied code means the whole code is selected.
# Boxes are found by their window titles.
#   real-window-test.sh qt ZORT_BINARY SAMPLE_LIBRARY
#   real-window-test.sh windows ZORT_EXE SAMPLE_LIBRARY WINE_PREFIX PEEK_EXE
# zort.exe runs under Wine in the locale of the environment (LC_ALL), and
# its texts are also read by PEEK_EXE (see tests/windows/Peek.cpp).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
kind="$1"
zort_binary="$2"
sample_library="$3"
wine_prefix="${4:-}"
peek="${5:-}"
title="ZORT - kody pocztowe"

# A locale that is not generated would quietly run the case in another one.
if [ -n "${LC_ALL:-}" ] && ! locale -a 2>/dev/null | grep -qixF "$(sed 's/UTF-8/utf8/I' <<<"$LC_ALL")"; then
    echo "the locale $LC_ALL is not generated (locale-gen)"
    exit 1
fi

source "$here/harness.sh"
start_display || exit 1

failures=0
passed=0
fail() { echo "FAIL [$case_name]: $*"; failures=$((failures + 1)); case_failed=1; }

settle() { sleep 0.4; }

# Each program in a folder of its own with its library beside it.
case "$kind" in
qt)
    program_file=zort
    launch() { QT_QPA_PLATFORM=xcb "$work/app/zort" >/dev/null 2>&1 & }
    startup_wait=60
    ;;
windows)
    # The prefix's server and its desktop belong to this display alone.
    stop_wine() { WINEPREFIX="$wine_prefix" /usr/lib/wine/wineserver -k 2>/dev/null; }
    stop_wine
    at_exit+=(stop_wine)
    program_file=zort.exe
    launch() { "$here/../windows/wine.sh" "$wine_prefix" "$work/app/zort.exe" >/dev/null 2>&1 & }
    startup_wait=300 # Wine's first start in a prefix takes a while
    ;;
*)
    echo "unknown program kind: $kind"
    exit 2
    ;;
esac

start_program() {
    install_program "$zort_binary" "$sample_library" "$program_file"
    launch
    program=$!
    pids+=("$program")
    if ! wait_for_windows "$title" 1 "$startup_wait"; then
        fail "the window did not open"
        return 1
    fi
    settle
    main_window="$(xdotool search --onlyvisible --name "^$title\$" | head -1)"
}
stop_program() {
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    # No window of the program outlives its case.
    for _ in $(seq 50); do
        [ "$(windows_named "$title")" -eq 0 ] && break
        sleep 0.1
    done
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
    if ! declare -F "$2" >/dev/null; then
        fail "no case named $2"
        return
    fi
    start_program && "$2"
    stop_program
    [ "$case_failed" -eq 0 ] && passed=$((passed + 1)) && echo "ok   $case_name"
}

source "$here/window-cases.sh"
for entry in "${window_cases[@]}"; do
    run_case "${entry%:*}" "${entry##*:}"
done

# What zort.exe's labels, list and boxes show, read through the system as
# any Windows program (a screen reader among them) reads them: the Polish
# letters whatever the code page.
windows_texts() { "$here/../windows/wine.sh" "$wine_prefix" "$peek" "$1" 2>/dev/null; }
expect_texts() { # window-title expected-line...
    local texts
    texts="$(windows_texts "$1")"
    shift
    for expected in "$@"; do
        grep -qxF "$expected" <<<"$texts" || fail "no line '$expected' in: $texts"
    done
}
texts_in_polish() {
    xdotool type --delay 80 "00950"
    xdotool key Return
    settle
    expect_texts "$title" "Static	Ważniejsze miejscowości" "Button	 Województwo " \
        "Static	Warszawa" "Static	mazowieckie"
    # In Polish order whatever the system's language: Ś after S, before U.
    local rows
    rows="$(windows_texts "$title" | sed -n 's/^row\t//p' | paste -sd ',')"
    [ "$rows" = "Bemowo,Białołęka,Mokotów,Praga-Południe,Śródmieście,Ursynów,Wola,Żoliborz" ] ||
        fail "the list's rows: $rows"
    xdotool key Tab Tab Tab Tab space # to Info, and press it
    if wait_for_windows "Informacja" 1; then
        settle
        expect_texts "Informacja" "Static	Program do określania danych do dyplomów POLSKA i ZORT "
        xdotool key Return
    else
        fail "no box \"Informacja\""
    fi
}
if [ "$kind" = windows ]; then
    run_case "the labels, the list and the boxes in Polish letters" texts_in_polish
fi

echo "$kind: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
