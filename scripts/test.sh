#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
zort_install_missing "${ZORT_BUILD_PACKAGES[@]}" "${ZORT_TEST_PACKAGES[@]}"
zort_generate_locale pl_PL.UTF-8

cmake -S . -B build -G Ninja -DBUILD_TESTING=ON
cmake --build build -j "$(zort_jobs)"
(cd build && ctest --output-on-failure -j "$(zort_jobs)")

# The window on Windows: cross-built, packed, and tested under Wine.
./scripts/build-windows.sh --test

# The reader, the search and the tools once more under AddressSanitizer and
# UndefinedBehaviorSanitizer: a read outside the file fails the run here.
cmake -S . -B build-sanitize -G Ninja -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake --build build-sanitize -j "$(zort_jobs)" --target zort_tests zort_fuzz_replay zort_fuzz_adif_replay
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -L core -j "$(zort_jobs)")
