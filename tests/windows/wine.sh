#!/bin/sh
# Runs a Windows program under Wine (64-bit only here), in a prefix of the
# build's own, quietly:  wine.sh PREFIX PROGRAM [ARGUMENT...]
# The first run makes the prefix (about 15 s).
WINEPREFIX="$1"
shift
export WINEPREFIX
export WINEDEBUG=-all
# Neither Mono nor Gecko is offered for download when the prefix is made,
# and Wine adds no entries of its own to the Linux desktop's menus.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
exec /usr/lib/wine/wine64 "$@"
