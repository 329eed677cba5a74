#!/usr/bin/env bash
# The installer under Wine, in a fresh prefix of its own: a silent install
# for all users, with the program's folder added to PATH, puts the programs,
# the library, the Start-menu shortcut and the Apps and Features entry in
# place; a second install replaces the first in place and keeps the user's
# own library, with the bundled one beside it; an older version over a
# newer one only when told; zort-cli.exe answers on PATH; while the
# installed window runs, neither the installer nor the uninstaller changes
# anything; the window answers 00-950 and ends through "Koniec"; a silent
# uninstall leaves the user's library alone and else no file, no registry
# key of ours, nothing in the temporary folder, and PATH as it was. (Every
# kind of PATH: installer-path-test.py.)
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
bundled="$(dirname "$setup")/zort.dll"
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

settle() { WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w; }
# The installer's or uninstaller's status; the uninstaller run in place
# (_?= with the folder's short name, which has no blank, as the system
# names it) so that its own status is the one seen.
install() { wine "$setup" /S "$@" >/dev/null 2>&1; }
uninstall_in_place() {
    local short
    printf '@for %%%%I in ("C:\\Program Files\\ZORT") do @echo %%%%~sI\r\n' >"$prefix/drive_c/short.bat"
    short="$(wine cmd /c 'C:\short.bat' 2>/dev/null | tr -d '\r')"
    rm -f "$prefix/drive_c/short.bat"
    wine 'C:\Program Files\ZORT\uninstall.exe' /S "_?=$short" >/dev/null 2>&1
}

# Install, silently, with the folder on PATH, twice (the second replaces
# the first in place), and wait for each. Between them the user puts a
# library of their own in place.
install /ADDTOPATH || fail "install 1 ended with status $?"
settle
cmp -s "$installed/zort.dll" "$bundled" || fail "the first install did not put the bundled library"
{ cat "$bundled"; printf 'own'; } >"$work/own.dll"
cp "$work/own.dll" "$installed/zort.dll"
install /ADDTOPATH || fail "install 2 ended with status $?"
settle
for file in zort.exe zort-cli.exe zort.dll zort-mapa.txt zort-miejscowosci.txt zasady-polska.txt zasady-zort.txt README.txt LICENSE.txt uninstall.exe; do
    [ -f "$installed/$file" ] || fail "not installed: $file"
done
cmp -s "$installed/zort.dll" "$work/own.dll" || fail "the user's own zort.dll was replaced"
cmp -s "$installed/zort-dołączona.dll" "$bundled" || fail "the bundled library is not beside it"
log="$(iconv -f UTF-16 -t UTF-8 "$installed/instalator.log" 2>/dev/null | tr -d '\r')"
grep -qF 'Zachowano Twoją bibliotekę danych C:\Program Files\ZORT\zort.dll. Biblioteka dołączona do wersji' \
    <<<"$log" || fail "the installer's log does not say the library was kept: $log"

# A newer version installed: the older one refuses silently (4) and changes
# nothing, unless told /DOWNGRADE.
wine reg add "$key" /v DisplayVersion /d 99.0.0 /f >/dev/null 2>&1
touch -d '2000-01-01' "$installed/zort.exe"
install
status=$?
settle
[ "$status" -eq 4 ] || fail "a downgrade without /DOWNGRADE ended with status $status, not 4"
[ "$(stat -c %Y "$installed/zort.exe")" = "$(date -d 2000-01-01 +%s)" ] || fail "the refused downgrade changed zort.exe"
install /DOWNGRADE || fail "a downgrade with /DOWNGRADE ended with status $?"
settle
wine reg query "$key" /v DisplayVersion 2>/dev/null | grep -qF "$version" || fail "the downgrade did not record $version"
cmp -s "$installed/zort.dll" "$work/own.dll" || fail "the downgrade replaced the user's own zort.dll"
[ "$(system_path)" = "$path_before;C:\Program Files\ZORT" ] ||
    fail "PATH is not the old one with the program's folder once: $(system_path)"
answer="$(wine cmd /c "zort-cli lookup 31-000" 2>/dev/null | tr -d '\r' | head -1)"
[ "$answer" = "31-000: POLSKA: M  ZORT: KR" ] || fail "zort-cli on PATH answered: $answer"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
entry="$(wine reg query "$key" 2>/dev/null | tr -d '\r')"
for value in "DisplayName    REG_SZ    $title" "DisplayVersion    REG_SZ    $version" \
    'UninstallString    REG_SZ    "C:\Program Files\ZORT\uninstall.exe"' \
    "Publisher    REG_SZ    zort" 'HelpLink    REG_SZ    C:\Program Files\ZORT\README.txt'; do
    grep -qF "$value" <<<"$entry" || fail "the Apps and Features entry lacks: $value"
done

# While the installed program runs, neither an install nor an uninstall
# changes anything (status 3); then it answers, and ends through "Koniec"
# with status 0.
snapshot() { (cd "$installed" && find . -type f -exec md5sum {} + | sort); wine reg query "$key" 2>/dev/null; }
wine "C:\\Program Files\\ZORT\\zort.exe" >/dev/null 2>&1 &
program=$!
pids+=("$program")
if wait_for_windows "$title" 1 1200; then
    before="$(snapshot)"
    uninstall_in_place
    status=$?
    [ "$status" -eq 3 ] || fail "uninstalling beside the running window ended with status $status, not 3"
    install
    status=$?
    [ "$status" -eq 3 ] || fail "installing beside the running window ended with status $status, not 3"
    [ "$(snapshot)" = "$before" ] || fail "the refused uninstall or install changed files or the entry"
    takes_keys() { grep -qx "active	yes" <<<"$(wine "$peek" "$title" 2>/dev/null)"; }
    wait_for_focus "$title" && eventually 900 takes_keys || fail "the window has not the focus"
    xdotool type --delay 80 "00950"
    xdotool key Return
    shows_wa() { grep -qxF "Static	WA" <<<"$(wine "$peek" "$title" 2>/dev/null)"; }
    eventually 300 shows_wa || fail "the installed program did not answer 00-950 with WA"
    xdotool key Tab Tab Return # Szukaj, Koniec
    wait "$program"
    status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
else
    fail "the installed program did not open its window"
fi

# Uninstall, silently, and wait for the uninstaller's copy to finish: the
# user's own library stays, alone.
wine "C:\\Program Files\\ZORT\\uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller failed"
settle
[ "$(ls -A "$installed" 2>/dev/null)" = zort.dll ] || fail "not the user's library alone is left: $(ls -A "$installed")"
cmp -s "$installed/zort.dll" "$work/own.dll" || fail "the uninstaller changed the user's own zort.dll"
rm -rf "$installed"
[ ! -e "$shortcut" ] || fail "the shortcut is left"
wine reg query "$key" >/dev/null 2>&1 && fail "the Apps and Features entry is left"
# The uninstaller's copy removes its folder a moment after it has ended.
for _ in $(seq 600); do
    [ "$(temporary_files)" = "$temp_before" ] && break
    sleep 0.1
done
[ "$(temporary_files)" = "$temp_before" ] ||
    fail "left in the temporary folder: $(comm -13 <(echo "$temp_before") <(temporary_files))"
[ "$(system_path)" = "$path_before" ] || fail "PATH is not as it was: $(system_path)"
left="$(find "$prefix/drive_c" -iname '*zort*' 2>/dev/null)"
[ -z "$left" ] || fail "files of ours left: $left"
grep -il 'zort' "$prefix"/*.reg >/dev/null 2>&1 && fail "registry keys of ours left: $(grep -i zort "$prefix"/*.reg | head -3)"

[ "$failures" -eq 0 ] && echo "installer: install, run and uninstall passed"
[ "$failures" -eq 0 ]
