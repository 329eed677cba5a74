#!/usr/bin/env bash
# Installs the Debian package in a fresh Debian 12 root (debootstrap minbase,
# then apt in a chroot, which brings in what the package depends on), runs
# it from /usr/bin, checks what dpkg -L lists, purges it and checks that
# nothing of it is left. Needs root and Debian's package mirror.
#   install-test.sh PACKAGE_DIR [CACHE_DIR]   (the one .deb in PACKAGE_DIR)
# CACHE_DIR keeps the minbase root between runs; each run works on a copy.
set -euo pipefail
debs=("$1"/zort_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: not one zort_*.deb in $1"; exit 1; }
deb="$(realpath "${debs[0]}")"
cache="${2:-}"
mirror="${ZORT_DEBIAN_MIRROR:-http://deb.debian.org/debian}"

work="$(mktemp -d)"
root="$work/root"
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

if [ -n "$cache" ] && [ -f "$cache/minbase.tar" ]; then
    mkdir -p "$root"
    tar -C "$root" -xf "$cache/minbase.tar"
else
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -20 "$work/debootstrap.log"; fail "debootstrap"; }
    if [ -n "$cache" ]; then
        mkdir -p "$cache"
        tar -C "$root" -cf "$cache/minbase.tar" .
    fi
fi
mount -t proc proc "$root/proc"
in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"; }

before="$work/before.txt"
after="$work/after.txt"
in_root find / -xdev \( -path /proc -o -path /var/cache/apt -o -path /var/lib/apt/lists \) -prune \
    -o -print | sort >"$before"

cp "$deb" "$root/tmp/zort.deb"
in_root apt-get update -qq >/dev/null
in_root apt-get install -y -qq --no-install-recommends /tmp/zort.deb >"$work/install.log" 2>&1 ||
    { tail -20 "$work/install.log"; fail "apt-get install"; }

out="$(in_root /usr/bin/zort-cli lookup 00-950)" || fail "zort-cli lookup 00-950 exited $?"
echo "$out" | head -3
[[ "$out" == "00-950: POLSKA: R  ZORT: WA"* ]] || fail "unexpected answer: $out"
in_root /usr/bin/zort-cli --version | grep -qx "zort-cli [0-9.]*" || fail "zort-cli --version"

listed="$(in_root dpkg -L zort)"
for path in /usr/bin/zort /usr/bin/zort-cli /usr/lib/zort/zort /usr/lib/zort/zort-cli \
    /usr/lib/zort/zort.dll /usr/share/applications/pl.zort.Zort.desktop \
    /usr/share/icons/hicolor/32x32/apps/pl.zort.Zort.png \
    /usr/share/icons/hicolor/scalable/apps/pl.zort.Zort.svg \
    /usr/share/metainfo/pl.zort.Zort.metainfo.xml /usr/share/man/man1/zort.1.gz \
    /usr/share/man/man1/zort-cli.1.gz /usr/share/bash-completion/completions/zort-cli \
    /usr/share/doc/zort/copyright; do
    grep -qx "$path" <<<"$listed" || fail "dpkg -L does not list $path"
done

in_root apt-get purge -y -qq zort >/dev/null 2>&1 || fail "apt-get purge zort"
in_root apt-get autoremove --purge -y -qq >/dev/null 2>&1 || fail "apt-get autoremove"
rm -f "$root/tmp/zort.deb"
in_root find / -xdev \( -path /proc -o -path /var/cache/apt -o -path /var/lib/apt/lists \) -prune \
    -o -print | sort >"$after"
# What is new after the purge, apart from apt's and dpkg's own records.
left="$(comm -13 "$before" "$after" | grep -vE '^/var/(lib|log|cache)/(apt|dpkg)' |
    grep -vE '^/var/log/(apt|dpkg|alternatives)' || true)"
[ -z "$left" ] || fail "left behind after purge: $left"
echo "ok: installed, ran, listed and purged without a trace"
