#!/usr/bin/env bash
# zort-cli.exe itself under Wine, as a Windows user calls it: Polish
# arguments and a Polish path, a Windows-1250 CSV through a pipe (every byte
# of the answer as expected, no CR added or taken away), award on the
# sample log, and a library named by a Windows path.
#   cli-test.sh ZORT_CLI_EXE SAMPLE_LIBRARY SAMPLE_LOG WINE_PREFIX
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cli="$1"
library="$2"
log="$3"
prefix="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work" "$prefix/drive_c/Użytkownicy"' EXIT
mkdir -p "$work/app" "$prefix/drive_c/Użytkownicy/Łukasz"
cp "$cli" "$library" "$work/app/"
cp "$log" "$prefix/drive_c/Użytkownicy/Łukasz/dziennik.adi"
cp "$library" "$prefix/drive_c/Użytkownicy/Łukasz/moja.dll"
zort() { "$here/wine.sh" "$prefix" "$work/app/zort-cli.exe" "$@" 2>"$work/err"; }

failures=0
check() { # NAME EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        echo "FAIL [$1]: expected"
        printf '%s' "$2" | od -c | head -8
        echo "got"
        printf '%s' "$3" | od -c | head -8
        failures=$((failures + 1))
    fi
}

check "a Polish argument" "Łódź: POLSKA: C  ZORT: EL" "$(zort find Łódź | head -1)"
check "a code" "$(printf '00-950: POLSKA: R  ZORT: WA\n  Województwo: mazowieckie\n  Powiat: Warszawa')" \
    "$(zort lookup 00-950 | head -3)"
check "award on a Polish path" \
    "KR  M  małopolskie / Kraków: zrobiony: SQ9XYZ 2024-05-02 08:00 40m CW (QTH)" \
    "$(zort award 'C:\Użytkownicy\Łukasz\dziennik.adi' | grep 'Kraków: zrobiony:')"
zort award 'C:\Użytkownicy\Łukasz\dziennik.adi' >/dev/null
check "award's exit status (a contact without a region: the report is made)" 0 "$?"
check "a library on a Polish path" "31-000: POLSKA: M  ZORT: KR" \
    "$(zort lookup --library 'C:\Użytkownicy\Łukasz\moja.dll' 31-000 | head -1)"
# Windows-1250 in, UTF-8 with a BOM out, CRLF rows, a quoted cell's own
# CRLF and doubled quotes kept as they stood.
printf 'Nazwa;Kod\r\n\xa3\xf3d\x9f;90-001\r\n"a\r\n""b""";99-999\r\n' >"$work/in.csv"
expected="$(printf '\xef\xbb\xbfNazwa;Kod;status;polska;zort;wojewodztwo;powiat;miejscowosci\r\nŁódź;90-001;found;C;EL;łódzkie;Łódź;"Bałuty; Górna; Łódź; Polesie; Śródmieście; Widzew"\r\n"a\r\n""b""";99-999;not-found;;;;;\r\nEND')"
check "a Windows-1250 CSV through a pipe" "$expected" \
    "$(cat "$work/in.csv" | zort lookup --csv --encoding cp1250; echo END)"
check "the version" "zort-cli 2.0.0" "$(zort --version)"

[ "$failures" -eq 0 ] && echo "zort-cli.exe: every case passed"
[ "$failures" -eq 0 ]
