#!/usr/bin/env bash
# Installs what is missing, builds into build/, and starts the program with
# the sample data library beside it. With postal codes as arguments, or with
# no display, it looks codes up in the terminal instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
zort_install_missing "${ZORT_BUILD_PACKAGES[@]}"

# Only the programs, the sample library and the man pages are built; the
# tests' settings of the shared build directory stay as ./scripts/test.sh
# left them.
[ -d build ] || zort_first_build_notice "the programs" "a minute"
cmake -S . -B build -G Ninja >&2
cmake --build build -j "$(zort_jobs)" --target zort zort-cli sample_library zort_docs >&2

# Where the programs are, and how to call them from this clone.
say_where() {
    cat >&2 <<EOF

The programs are in $(pwd)/build: build/zort (the window) and build/zort-cli
(the terminal), with the sample data library beside them. From this clone:
  build/zort-cli lookup 00-950          look a postal code up
  build/zort-cli find zakopane          find a town's county and codes
  build/zort-cli award LOG.adi          the diplomas from a radio log (ADIF)
  build/zort-cli listen LOG.adi         needed stations heard in WSJT-X
  ./scripts/run.sh award LOG.adi        the same, building first
Installed from the Debian package they are zort and zort-cli on PATH.
EOF
}

# Codes alone are looked up; anything else is a zort-cli command (which
# zort-cli itself checks), so that a new command needs no word here.
if [ $# -gt 0 ]; then
    case "$1" in
        [0-9]*|-) exec build/zort-cli lookup "$@" ;;
        *) exec build/zort-cli "$@" ;;
    esac
fi
# Whether the display we were given can be reached; says why not in one line.
display_reachable() {
    if [ -n "${WAYLAND_DISPLAY:-}" ]; then
        local socket="$WAYLAND_DISPLAY"
        [[ "$socket" == /* ]] || socket="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$socket"
        [ -S "$socket" ] && return 0
        [ -z "${DISPLAY:-}" ] && { echo "Wayland display $WAYLAND_DISPLAY cannot be reached ($socket is no socket)." >&2; return 1; }
    fi
    [ -n "${DISPLAY:-}" ] || return 1
    local host="${DISPLAY%%:*}" number="${DISPLAY#*:}"
    number="${number%%.*}"
    if [[ ! "$number" =~ ^[0-9]+$ ]]; then
        echo "DISPLAY=$DISPLAY is not a display name." >&2
        return 1
    fi
    if [ -z "$host" ] || [ "$host" = unix ]; then
        [ -S "/tmp/.X11-unix/X$number" ] && return 0
        echo "Display $DISPLAY cannot be reached (no /tmp/.X11-unix/X$number)." >&2
        return 1
    fi
    if timeout 2 bash -c "exec 3<>/dev/tcp/$host/$((6000 + number))" 2>/dev/null; then
        return 0
    fi
    echo "Display $DISPLAY cannot be reached (no answer from $host, port $((6000 + number)))." >&2
    return 1
}

if [ -x build/zort ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && display_reachable; then
    status=0
    build/zort || status=$?
    if [ "$status" -eq 3 ]; then
        echo "zort ended: build/zort.dll is missing or is not its data library (exit status 3)" >&2
    fi
    say_where
    exit "$status"
fi
echo "Sample lookup (build/zort-cli lookup 00-950):"
build/zort-cli lookup 00-950 || true
echo
if [ -x build/zort ]; then
    echo "No display to show the window on: start build/zort in a desktop session."
else
    echo "The window is not built yet; look codes up with: ./scripts/run.sh 00-950 31-000"
fi
say_where
