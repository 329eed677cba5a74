#!/usr/bin/env bash
# Cross-builds the programs for Windows (x86-64) into build-windows/, after
# installing what it needs from Debian, and leaves there:
#   zort.exe, zort-cli.exe and zort.dll (the sample library, made by the
#   host's zort-cli),
#   zort-<version>-windows-x86_64.zip (a portable folder with a README),
#   zort-<version>-setup.exe (the installer).
# With --test it then runs the Windows tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
zort_install_missing "${ZORT_BUILD_PACKAGES[@]}" "${ZORT_WINDOWS_PACKAGES[@]}"

# The host's zort-cli makes the sample library, and the host the icon.
[ -d build-windows ] || zort_first_build_notice "the Windows programs" "a minute and a half"
cmake --preset host >&2
cmake --build --preset host -j "$(zort_jobs)" --target zort-cli windows_icon >&2
cmake --preset windows >&2
cmake --build --preset windows -j "$(zort_jobs)" >&2
ls -1 build-windows/zort.exe build-windows/zort-cli.exe build-windows/zort.dll \
    build-windows/zort-*-windows-x86_64.zip \
    build-windows/zort-*-setup.exe

if [ "${1:-}" = --test ]; then
    zort_install_missing "${ZORT_TEST_PACKAGES[@]}"
    zort_generate_locale pl_PL.UTF-8
    ctest --preset windows
fi
