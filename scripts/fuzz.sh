#!/usr/bin/env bash
# Fuzzes the data library reader, the radio log (ADIF) reader and what
# listen hears (WSJT-X's datagrams, a DX cluster's stream) with
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer for a bounded
# time (default 120 s, or the first argument, shared between the three), and
# fails on any crash, leak, timeout (10 s an input) or memory blow-up
# (2 GB). A finding is written to build-fuzz/findings/: keep it in
# fuzz/regressions/ (a library), fuzz/adif-regressions/ (a log) or
# fuzz/live-regressions/ once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
zort_install_missing "${ZORT_BUILD_PACKAGES[@]}" "${ZORT_FUZZ_PACKAGES[@]}"
seconds="${1:-120}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(zort_jobs)"
mkdir -p build-fuzz/corpus build-fuzz/adif-corpus build-fuzz/live-corpus build-fuzz/findings
build-fuzz/zort_fuzz_library -timeout=10 -rss_limit_mb=2048 -max_total_time=$((seconds / 3)) \
    -print_final_stats=1 -dict=fuzz/pe.dict -artifact_prefix=build-fuzz/findings/ \
    build-fuzz/corpus fuzz/corpus
# Logs up to the longest record the reader keeps (1 MiB), so that what is
# slow only on long fields is found too.
build-fuzz/zort_fuzz_adif -timeout=10 -rss_limit_mb=2048 -max_total_time=$((seconds / 3)) \
    -max_len=1048576 \
    -print_final_stats=1 -dict=fuzz/adif.dict -artifact_prefix=build-fuzz/findings/adif- \
    build-fuzz/adif-corpus fuzz/adif-corpus
# Datagrams up to WSJT-X's largest and cluster streams of many lines.
build-fuzz/zort_fuzz_live -timeout=10 -rss_limit_mb=2048 \
    -max_total_time=$((seconds - 2 * (seconds / 3))) -max_len=70000 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/findings/live- \
    build-fuzz/live-corpus fuzz/live-corpus
