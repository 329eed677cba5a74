#!/usr/bin/env bash
# The bash completion of zort-cli: what Tab offers after a few command lines.
#   completion-test.sh COMPLETION_FILE
set -uo pipefail
source "$1"
cd "$(mktemp -d)" && touch zort.dll codes.txt "moje dane.dll"
failures=0
expect() { # expected words joined by "|", then the command line up to the cursor
    local expected="$1"
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _zort_cli
    local got
    got="$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd '|')"
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '$*' offered '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}
expect "lookup" zort-cli lo
expect "check" zort-cli ch
expect "--help|--version" zort-cli --
expect "--column|--csv" zort-cli lookup --c
expect "--input" zort-cli lookup --i
expect "--input" zort-cli lookup --json --i
expect "--ansi" zort-cli dump --a
expect "-o" zort-cli build -o
expect "codes.txt|moje dane.dll|zort.dll" zort-cli lookup --input ""
expect "zort.dll" zort-cli lookup --library z
expect "moje dane.dll" zort-cli lookup --library m
expect "moje dane.dll" zort-cli check m
expect "moje dane.dll" zort-cli lookup --library = m
expect "codes.txt|moje dane.dll|zort.dll" zort-cli lookup --library =
expect "cp1250" zort-cli lookup --encoding c
expect "--annotate" zort-cli award --a
expect "" zort-cli lookup --column ""
[ "$failures" -eq 0 ] && echo "ok: completion"
[ "$failures" -eq 0 ]
