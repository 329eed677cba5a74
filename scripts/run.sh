#!/usr/bin/env bash
# Installs what is missing, builds into build/, and starts the program with
# the sample data library beside it. With postal codes as arguments, or with
# no display, it looks codes up in the terminal instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
zort_install_missing "${ZORT_BUILD_PACKAGES[@]}"

cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF >&2
cmake --build build -j "$(zort_jobs)" >&2

if [ $# -gt 0 ]; then
    exec build/zort-cli lookup "$@"
fi
if [ -x build/zort ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    status=0
    build/zort || status=$?
    if [ "$status" -eq 3 ]; then
        echo "zort ended: build/zort.dll is missing or is not its data library (exit status 3)" >&2
    fi
    exit "$status"
fi
echo "Sample lookup (build/zort-cli lookup 00-950):"
build/zort-cli lookup 00-950 || true
echo
if [ -x build/zort ]; then
    echo "No display found: start the window with build/zort on a desktop session."
else
    echo "The window is not built yet; look codes up with: ./scripts/run.sh 00-950 31-000"
fi
