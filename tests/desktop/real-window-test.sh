#!/usr/bin/env bash
# The real program on a real X server (Xvfb) with a window manager (openbox),
# driven by real input events (xdotool), through the cases of
# window-cases.sh. The field is read through the clipboard: Ctrl+C copies
# what is selected, so a whole copied code means the whole code is selected.
# Boxes are found by their window titles; what windows show is read as a
# screen reader reads it: through AT-SPI for Qt (accessibility.py, in a D-Bus
# session of the test's own), through the system for zort.exe (PEEK_EXE, see
# tests/windows/Peek.cpp). The system's browser is a recording script.
#   real-window-test.sh qt ZORT_BINARY SAMPLE_LIBRARY
#   real-window-test.sh windows ZORT_EXE SAMPLE_LIBRARY WINE_PREFIX PEEK_EXE
# zort.exe runs under Wine in the locale of the environment (LC_ALL).
set -uo pipefail
if [ "$1" = qt ] && [ -z "${ZORT_IN_SESSION:-}" ]; then
    export ZORT_IN_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi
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
if [ "$kind" = windows ]; then
    # Alt+Space goes to the window, as on Windows, not to openbox's menu.
    sed '/<keybind key="A-space">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$work/openbox.xml"
    export ZORT_OPENBOX_CONFIG="$work/openbox.xml"
fi
start_display || exit 1

# The system's browser: records the page it is asked to open.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened.txt"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

failures=0
passed=0
fail() { echo "FAIL [$case_name]: $*"; failures=$((failures + 1)); case_failed=1; }

# How long a check waits for what it expects, in tenths of a second: long,
# so that a loaded machine makes a case slower, never red. Every check
# waits for its condition; none waits for a time.
patience=900

# Each program in a folder of its own with its library beside it.
case "$kind" in
qt)
    mkdir -p "$work/runtime" "$work/home"
    chmod 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime"
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    pids+=($!)
    program_file=zort
    # A home of its own, without the settings an earlier case left.
    launch() {
        rm -rf "$work/home/.config/zort"
        env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME PATH="$work/bin:$PATH" HOME="$work/home" \
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$work/app/zort" >/dev/null 2>&1 &
    }
    window_texts() { timeout 30 /usr/bin/python3 "$here/accessibility.py" texts "$1" 2>/dev/null; }
    takes_keys() { true; } # Qt takes keys once the window manager focuses it
    dialog_path() { printf "%s" "$1"; }
    startup_wait=1200
    ;;
windows)
    # The prefix's server and its desktop belong to this display alone.
    stop_wine() { WINEPREFIX="$wine_prefix" /usr/lib/wine/wineserver -k 2>/dev/null; }
    stop_wine
    at_exit+=(stop_wine)
    program_file=zort.exe
    # Each case starts without the settings an earlier one left.
    launch() {
        "$here/../windows/wine.sh" "$wine_prefix" reg delete 'HKCU\Software\ZORT' /f >/dev/null 2>&1
        "$here/../windows/wine.sh" "$wine_prefix" "$work/app/zort.exe" >/dev/null 2>&1 &
    }
    window_texts() { "$here/../windows/wine.sh" "$wine_prefix" "$peek" "$1" 2>/dev/null; }
    # Wine routes keys to a window once it has made it its active one.
    takes_keys() { window_texts "$1" | grep -qx "active	yes"; }
    dialog_path() { printf "Z:%s" "${1//\//\\}"; }
    # A page opens as on Windows, through the .html files' program; Wine's
    # then hands it to the browser named here.
    "$here/../windows/wine.sh" "$wine_prefix" reg add 'HKLM\Software\Classes\.html' /ve /d htmlfile /f >/dev/null 2>&1
    "$here/../windows/wine.sh" "$wine_prefix" reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers \
        /d "$work/bin/xdg-open" /f >/dev/null 2>&1
    startup_wait=1800 # Wine's first start in a prefix takes a while
    ;;
*)
    echo "unknown program kind: $kind"
    exit 2
    ;;
esac

start_program() {
    install_program "$zort_binary" "$sample_library" "$program_file"
    rm -f "$work/opened.txt"
    launch
    program=$!
    pids+=("$program")
    if ! wait_for_windows "$title" 1 "$startup_wait"; then
        fail "the window did not open"
        return 1
    fi
    main_window="$(xdotool search --onlyvisible --name "^$title\$" | head -1)"
    # Keys typed before the window manager gives it the focus, and the
    # program takes it, would be lost.
    wait_for_focus "$title" "$patience" && eventually "$patience" takes_keys "$title" ||
        fail "the window did not get the focus"
}
no_window_named() { [ "$(windows_named "$1")" -le "${2:-0}" ]; }
stop_program() {
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    # No window of the program outlives its case.
    eventually "$patience" no_window_named "$title"
}

# What Ctrl+C in the field copies: the selected part of the field, once
# the program has taken the clipboard. xclip stays behind to serve
# "nothing" until then, so it must not hold this function's output open.
clipboard() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }
clipboard_taken() { [ "$(clipboard)" != nothing ]; }
copied_selection() {
    printf "nothing" | timeout 5 xclip -selection clipboard -i >/dev/null 2>&1
    xdotool key --clearmodifiers ctrl+c
    eventually 50 clipboard_taken
    clipboard
}

# Whether the window with the focus is titled TITLE and, when the main
# window has that title too, is another one.
box_focused() { # title count
    local active
    active="$(xdotool getactivewindow 2>/dev/null)" || return 1
    [ "$(xdotool getwindowname "$active" 2>/dev/null)" = "$1" ] &&
        { [ "$2" -eq 1 ] || [ "$active" != "$main_window" ]; }
}

# Waits for a dialog titled TITLE to be shown and to have the focus, so
# that the keys typed next go to it.
wait_for_dialog() { # title [expected count of windows with that title]
    wait_for_windows "$1" "${2:-1}" "$patience" &&
        eventually "$patience" box_focused "$1" "${2:-1}" && eventually "$patience" takes_keys "$1"
}

# Closes the box with this title by Enter, after checking it is there, and
# waits until it is gone. A window manager may show a box as focused a
# moment before the program takes keys in it: while the box stays, Enter is
# pressed again, as a user would.
close_box() { # title [expected count of windows with that title]
    local count="${2:-1}" tries
    if ! wait_for_dialog "$1" "$count"; then
        fail "no box \"$1\""
        return
    fi
    for tries in 1 2 3 4 5 6; do
        xdotool key Return
        eventually 50 no_window_named "$1" $((count - 1)) && return
        box_focused "$1" "$count" || break
    done
    eventually "$patience" no_window_named "$1" $((count - 1)) || fail "the box \"$1\" stayed"
}

# No more than COUNT windows are titled TITLE, once the keys sent have been
# dealt with: one that closes is waited for.
expect_no_box() { # title count-while-none
    eventually "$patience" no_window_named "$1" "$2" || fail "unexpected box \"$1\""
}

selected_is() { [ "$(copied_selection)" = "$1" ]; }
expect_selected() { # text
    eventually "$patience" selected_is "$1" || fail "selected '$(copied_selection)', expected '$1'"
}

# A window titled TITLE shows TEXT (a label's, a control's, a row's).
shows_text() { cut -f2- <<<"$(window_texts "$1")" | grep -qxF "$2"; }
expect_text() { # title text
    eventually "$patience" shows_text "$1" "$2" ||
        fail "\"$1\" does not show '$2': $(window_texts "$1" | paste -sd '|')"
}

# The file of the page the browser was asked to open, once it was.
page_opened() { [ -s "$work/opened.txt" ]; }
opened_page() {
    eventually "$patience" page_opened
    [ -s "$work/opened.txt" ] || return 1
    tail -1 "$work/opened.txt" |
        /usr/bin/python3 -c 'import sys, urllib.parse; u = sys.stdin.read().strip(); print(urllib.parse.unquote(u[7:] if u.startswith("file://") else u))'
}

# Runs the command that opens a menu and waits until the menu is shown (one
# more window is mapped), so that the keys sent next go to the menu.
mapped_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
more_windows_than() { [ "$(mapped_windows)" -gt "$1" ]; }
open_menu() { # command...
    local before
    before="$(mapped_windows)"
    "$@"
    eventually "$patience" more_windows_than "$before" || fail "no menu was shown"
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
expect_texts() { # window-title expected-line...
    local texts
    texts="$(window_texts "$1")"
    shift
    for expected in "$@"; do
        grep -qxF "$expected" <<<"$texts" || fail "no line '$expected' in: $texts"
    done
}
texts_in_polish() {
    xdotool type --delay 80 "00950"
    xdotool key Return
    expect_text "$title" "mazowieckie" # the answer is shown
    expect_texts "$title" "Static	Ważniejsze miejscowości" "Button	 Województwo " \
        "Static	Warszawa" "Static	mazowieckie"
    # In Polish order whatever the system's language: Ś after S, before U.
    local rows
    rows="$(window_texts "$title" | sed -n 's/^row\t//p' | paste -sd ',')"
    [ "$rows" = "Bemowo,Białołęka,Mokotów,Praga-Południe,Śródmieście,Ursynów,Wola,Żoliborz" ] ||
        fail "the list's rows: $rows"
    xdotool key Tab Tab Tab Tab space # to Info, and press it
    if wait_for_dialog "Informacja"; then
        expect_texts "Informacja" "Static	Program do określania danych do dyplomów POLSKA i ZORT "
        xdotool key Return
    else
        fail "no box \"Informacja\""
    fi
}
# The window's system menu (Alt+Space) ends with the two commands: from
# its first entry, Up goes round to the last, "Dyplom z dziennika…", and
# once more to "Znajdź miejscowość…".
system_menu_offers_the_commands() {
    open_menu xdotool key alt+space
    xdotool key Up Return
    wait_for_dialog "$award_title" || fail "the system menu's last entry opened no award dialog"
    xdotool key Escape
    expect_no_box "$award_title" 0
    wait_for_focus "$title" "$patience"
    open_menu xdotool key alt+space
    xdotool key Up Up Return
    wait_for_dialog "$find_title" || fail "the entry above it opened no find dialog"
    xdotool key Escape
    expect_no_box "$find_title" 0
}
if [ "$kind" = windows ]; then
    run_case "the labels, the list and the boxes in Polish letters" texts_in_polish
    run_case "the system menu offers the commands" system_menu_offers_the_commands
fi

echo "$kind: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
