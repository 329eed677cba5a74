#!/usr/bin/env bash
# Runs a command inside the D-Bus session it is given (dbus-run-session)
# with a keyring of its own: GNOME Keyring's Secret Service in a fresh home,
# unlocked with a password of the test's, as a desktop login would.
#   dbus-run-session -- with-keyring.sh COMMAND...
set -euo pipefail
home="$(mktemp -d)"
keyring_pid=""
trap '[ -n "$keyring_pid" ] && kill "$keyring_pid" 2>/dev/null; rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
started="$(printf 'pek-kluczy-testu' | gnome-keyring-daemon --unlock --components=secrets)"
eval "$started"
keyring_pid="${GNOME_KEYRING_PID:-}"
export ZORT_TEST_KEYRING=1
"$@"
