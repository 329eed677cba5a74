#!/usr/bin/env bash
# The installer under Wine, in a fresh prefix of its own: a silent install
# for all users puts the program, its library, the Start-menu shortcut and
# the Apps and Features entry in place; the installed program starts,
# answers 00-950 and ends through "Koniec"; a silent uninstall leaves no
# file and no registry key of ours.
#   installer-test.sh SETUP_EXE PEEK_EXE VERSION WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
setup="$1"
peek="$2"
version="$3"
prefix="$4/installer-prefix"
title="ZORT - kody pocztowe"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZORT'
installed="$prefix/drive_c/Program Files/ZORT"
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$title.lnk"

wine() { "$here/wine.sh" "$prefix" "$@"; }
source "$here/../desktop/harness.sh"
at_exit+=('WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null')
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
start_display || exit 1
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
wine wineboot --init >/dev/null 2>&1
WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w

# Install, silently, and wait for it.
wine "$setup" /S >/dev/null 2>&1 || fail "the installer ended with status $?"
WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w
for file in zort.exe zort.dll README.txt uninstall.exe; do
    [ -f "$installed/$file" ] || fail "not installed: $file"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
entry="$(wine reg query "$key" 2>/dev/null | tr -d '\r')"
for value in "DisplayName    REG_SZ    $title" "DisplayVersion    REG_SZ    $version" \
    'UninstallString    REG_SZ    "C:\Program Files\ZORT\uninstall.exe"'; do
    grep -qF "$value" <<<"$entry" || fail "the Apps and Features entry lacks: $value"
done

# The installed program answers, and ends through "Koniec" with status 0.
wine "C:\\Program Files\\ZORT\\zort.exe" >/dev/null 2>&1 &
program=$!
pids+=("$program")
if wait_for_windows "$title" 1 300; then
    sleep 0.5
    xdotool type --delay 80 "00950"
    xdotool key Return
    sleep 0.5
    grep -qxF "Static	WA" <<<"$(wine "$peek" "$title" 2>/dev/null)" ||
        fail "the installed program did not answer 00-950 with WA"
    xdotool key Tab Tab Return # Szukaj, Koniec
    wait "$program"
    status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
else
    fail "the installed program did not open its window"
fi

# Uninstall, silently, and wait for the uninstaller's copy to finish.
wine "C:\\Program Files\\ZORT\\uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller failed"
WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w
[ ! -e "$installed" ] || fail "left behind: $(ls -A "$installed")"
[ ! -e "$shortcut" ] || fail "the shortcut is left"
wine reg query "$key" >/dev/null 2>&1 && fail "the Apps and Features entry is left"
left="$(find "$prefix/drive_c" -iname '*zort*' 2>/dev/null)"
[ -z "$left" ] || fail "files of ours left: $left"
grep -il 'zort' "$prefix"/*.reg >/dev/null 2>&1 && fail "registry keys of ours left: $(grep -i zort "$prefix"/*.reg | head -3)"

[ "$failures" -eq 0 ] && echo "installer: install, run and uninstall passed"
[ "$failures" -eq 0 ]
