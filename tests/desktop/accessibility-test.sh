#!/usr/bin/env bash
# The real program with accessibility on, in a D-Bus session of its own with
# the AT-SPI bus, checked by accessibility.py:
#   accessibility-test.sh x11 ZORT_BINARY SAMPLE_LIBRARY
#       under Xvfb and openbox: the tree a screen reader reads, the find
#       dialog's too
#   accessibility-test.sh wayland ZORT_BINARY SAMPLE_LIBRARY
#       under a headless Wayland compositor (weston) and no X at all: the
#       program starts, answers 00-950 and ends through "Koniec"
set -uo pipefail
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -z "${ZORT_IN_SESSION:-}" ]; then
    export ZORT_IN_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/harness.sh"
mode="$1"
install_program "$2" "$3" zort
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)

case "$mode" in
x11)
    start_display || exit 1
    export QT_QPA_PLATFORM=xcb
    check=(tree)
    ;;
wayland)
    unset DISPLAY
    weston --backend=headless-backend.so --socket=wayland-zort --idle-time=0 \
        >"$work/weston.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/wayland-zort" ] && break; sleep 0.1; done
    [ -S "$XDG_RUNTIME_DIR/wayland-zort" ] || { echo "weston did not start"; cat "$work/weston.log"; exit 1; }
    export WAYLAND_DISPLAY=wayland-zort
    unset QT_QPA_PLATFORM # the program finds the Wayland session itself
    check=(lookup 00950 WA)
    ;;
*)
    echo "unknown mode: $mode"
    exit 2
    ;;
esac

"$work/app/zort" >"$work/zort.log" 2>&1 &
program=$!
pids+=("$program")
timeout 60 /usr/bin/python3 "$here/accessibility.py" "${check[@]}"
status=$?
if [ "$mode" = x11 ] && [ "$status" -eq 0 ]; then
    # The find dialog, opened by its keys, names its field and its list.
    wait_for_windows "ZORT - kody pocztowe" 1 && wait_for_focus "ZORT - kody pocztowe"
    xdotool key ctrl+f
    timeout 60 /usr/bin/python3 "$here/accessibility.py" commands
    status=$?
fi
if [ "$mode" = wayland ] && [ "$status" -eq 0 ]; then
    # "Koniec" ends the program, with status 0.
    timeout 90 tail --pid="$program" -f /dev/null
    wait "$program"
    ended=$?
    [ "$ended" -eq 0 ] || { echo "FAIL: the program ended with status $ended"; cat "$work/zort.log"; status=1; }
fi
[ "$status" -eq 0 ] && echo "$mode: passed"
exit "$status"
