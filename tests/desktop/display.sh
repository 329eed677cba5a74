# A display of the test's own: Xvfb on the first free number from 90 up,
# with openbox managing its windows, on a screen of ZORT_SCREEN (default
# 1024x768) pixels. Sourced; start_display sets DISPLAY
# and adds the servers' process IDs to the array `pids`, which the caller
# kills when done.
start_display() {
    local n display=""
    for n in $(seq 90 140); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            display=":$n"
            break
        fi
    done
    [ -n "$display" ] || { echo "no free display"; return 1; }
    Xvfb "$display" -screen 0 "${ZORT_SCREEN:-1024x768}x24" -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY="$display"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 0.5
}

windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
wait_for_windows() { # name count [tenths of a second]
    for _ in $(seq "${3:-60}"); do
        [ "$(windows_named "$1")" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
