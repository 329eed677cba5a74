#!/usr/bin/env bash
# The installer under Wine, in a fresh prefix of its own: a silent install
# for all users, with the program's folder added to PATH, puts the programs,
# the library, the Start-menu shortcut and the Apps and Features entry in
# place; a second install replaces the first in place; zort-cli.exe answers
# on PATH; the installed window starts, answers 00-950 and ends through
# "Koniec"; a silent uninstall leaves no file, no registry key of ours,
# nothing in the temporary folder, and PATH as it was.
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

environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
system_path() { wine reg query "$environment" /v Path 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_[A-Z_]*SZ *//p'; }
path_before="$(system_path)"
temporary_files() { find "$prefix"/drive_c/users/*/Temp "$prefix"/drive_c/windows/temp -mindepth 1 2>/dev/null | sort; }
temp_before="$(temporary_files)"

# Install, silently, with the folder on PATH, twice (the second replaces
# the first in place), and wait for each.
for round in 1 2; do
    wine "$setup" /S /ADDTOPATH >/dev/null 2>&1 || fail "install $round ended with status $?"
    WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w
done
for file in zort.exe zort-cli.exe zort.dll zort-mapa.txt README.txt LICENSE.txt uninstall.exe; do
    [ -f "$installed/$file" ] || fail "not installed: $file"
done
[ "$(system_path)" = "$path_before;C:\Program Files\ZORT" ] ||
    fail "PATH is not the old one with the program's folder once: $(system_path)"
answer="$(wine cmd /c "zort-cli lookup 31-000" 2>/dev/null | tr -d '\r' | head -1)"
[ "$answer" = "31-000: POLSKA: B  ZORT: KR" ] || fail "zort-cli on PATH answered: $answer"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
entry="$(wine reg query "$key" 2>/dev/null | tr -d '\r')"
for value in "DisplayName    REG_SZ    $title" "DisplayVersion    REG_SZ    $version" \
    'UninstallString    REG_SZ    "C:\Program Files\ZORT\uninstall.exe"' \
    "Publisher    REG_SZ    zort" 'HelpLink    REG_SZ    C:\Program Files\ZORT\README.txt'; do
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
sleep 4 # the uninstaller's copy removes its folder once it has ended
[ "$(temporary_files)" = "$temp_before" ] ||
    fail "left in the temporary folder: $(comm -13 <(echo "$temp_before") <(temporary_files))"
[ "$(system_path)" = "$path_before" ] || fail "PATH is not as it was: $(system_path)"
left="$(find "$prefix/drive_c" -iname '*zort*' 2>/dev/null)"
[ -z "$left" ] || fail "files of ours left: $left"
grep -il 'zort' "$prefix"/*.reg >/dev/null 2>&1 && fail "registry keys of ours left: $(grep -i zort "$prefix"/*.reg | head -3)"

[ "$failures" -eq 0 ] && echo "installer: install, run and uninstall passed"
[ "$failures" -eq 0 ]
