# What the tests of the real window share, sourced by each: a work folder
# and the processes to end (`pids`), cleared when the test ends after the
# commands in `at_exit`; the program with its library in a folder of its
# own; a display of the test's own; waiting for windows by their titles.
work="$(mktemp -d)"
pids=()
at_exit=()
finish() {
    local command pid
    for command in "${at_exit[@]}"; do eval "$command"; done
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

# install_program PROGRAM LIBRARY NAME: $work/app/NAME beside its zort.dll
# and, as installed, the county map and the gazetteer that lie beside the
# library.
install_program() {
    rm -rf "$work/app"
    mkdir -p "$work/app"
    cp "$1" "$work/app/$3"
    cp "$2" "$work/app/zort.dll"
    local beside
    for beside in zort-mapa.txt zort-miejscowosci.txt; do
        [ ! -f "$(dirname "$2")/$beside" ] || cp "$(dirname "$2")/$beside" "$work/app/"
    done
}

# Xvfb on the first free display number from 90 up, with openbox managing
# its windows (with the configuration ZORT_OPENBOX_CONFIG when set), on a
# screen of ZORT_SCREEN (default 1024x768) pixels; sets DISPLAY.
start_display() {
    local n server
    for n in $(seq 90 140); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 "${ZORT_SCREEN:-1024x768}x24" -nolisten tcp >/dev/null 2>&1 &
        server=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
        # Ours, and serving: a server of an earlier test still going away
        # may hold the number a moment longer, and ours then gives up.
        if kill -0 "$server" 2>/dev/null && xdpyinfo >/dev/null 2>&1; then
            pids+=("$server")
            openbox ${ZORT_OPENBOX_CONFIG:+--config-file "$ZORT_OPENBOX_CONFIG"} >/dev/null 2>&1 &
            pids+=($!)
            sleep 0.5
            return 0
        fi
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    done
    echo "no free display"
    return 1
}

# A title is matched whole and literally: its brackets and dots are no pattern.
windows_named() {
    local literal
    literal="$(printf '%s' "$1" | sed 's/[][\\.*^$()+?{}|]/\\&/g')"
    xdotool search --onlyvisible --name "^$literal\$" 2>/dev/null | wc -l
}
wait_for_windows() { # name count [tenths of a second, 90 s unless told]
    for _ in $(seq "${3:-900}"); do
        [ "$(windows_named "$1")" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# Runs COMMAND again until it succeeds, for at most LIMIT tenths of a
# second: a loaded machine makes a check slower, never wrong.
eventually() { # limit command...
    local limit="$1"
    shift
    for _ in $(seq "$limit"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Whether the window manager has given the focus to a window titled NAME.
focused() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }
wait_for_focus() { eventually "${2:-900}" focused "$1"; } # name [tenths of a second]
