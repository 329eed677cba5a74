#!/usr/bin/env bash
# The bash completion of zort-cli: what Tab offers after a few command
# lines, and its commands and options against zort-cli's own help.
#   completion-test.sh COMPLETION_FILE ZORT_CLI
set -uo pipefail
source "$1"
cli="$2"
cd "$(mktemp -d)" && touch zort.dll codes.txt "moje dane.dll"
failures=0

# The commands as "zort-cli --help" lists them, and each one's options
# (every name) as "zort-cli COMMAND --help" does.
helped="$("$cli" --help | sed -n 's/^  zort-cli \([a-z]*\) .*/\1/p' | paste -sd ' ')"
[ "$helped" = "$_zort_cli_commands" ] ||
    { echo "FAIL: the commands are '$_zort_cli_commands', zort-cli has '$helped'"; failures=$((failures + 1)); }
for command in $helped; do
    options="$("$cli" "$command" --help | awk '
        /^Opcje:/ { listed = 1; next }
        listed && /^  -/ {
            label = $0; sub(/^  /, "", label); sub(/   .*/, "", label)
            n = split(label, names, ", ")
            for (i = 1; i <= n; i++) { split(names[i], word, " "); if (word[1] != "-h") print word[1] }
        }' | paste -sd ' ')"
    [ "$options" = "${_zort_cli_options[$command]}" ] ||
        { echo "FAIL: $command offers '${_zort_cli_options[$command]}', zort-cli has '$options'"; failures=$((failures + 1)); }
done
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
expect "--all-contacts|--annotate|--applicant|--applicant-address|--applicant-email|--applicant-file|--applicant-name|--application" zort-cli award --a
expect "PHONE" zort-cli award --mode P
expect "zort.dll" zort-cli award --html z
expect "" zort-cli award --band ""
expect "" zort-cli lookup --column ""
[ "$failures" -eq 0 ] && echo "ok: completion"
[ "$failures" -eq 0 ]
