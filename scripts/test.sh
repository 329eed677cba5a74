#!/usr/bin/env bash
# Installs what is missing, builds, and runs every stage of the test suite.
# A stage that fails does not hide the ones after it: the summary at the end
# lists each stage with its result and time, and the status is non-zero when
# any stage failed.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

stage_names=()
stage_results=()
stage_seconds=()
# Runs one stage (a function) in a subshell of its own, so that not even a
# fatal shell error ends the others; records how it ended and how long it
# took.
run_stage() { # name function
    local start=$SECONDS status=0
    echo "=== $1"
    ("$2") || status=$?
    stage_names+=("$1")
    if [ "$status" -eq 0 ]; then
        stage_results+=(passed)
    else
        stage_results+=("FAILED ($status)")
    fi
    stage_seconds+=($((SECONDS - start)))
}

tools() {
    zort_install_missing "${ZORT_BUILD_PACKAGES[@]}" "${ZORT_TEST_PACKAGES[@]}" "${ZORT_FUZZ_PACKAGES[@]}" &&
        zort_generate_locale pl_PL.UTF-8
}

linux_build() {
    [ -d build ] || zort_first_build_notice "the programs and their tests" "a minute and a half"
    cmake --preset host && cmake --build --preset host -j "$(zort_jobs)"
}

linux_tests() { ctest --preset host -j "$(zort_jobs)"; }

# The window on Windows: cross-built, packed, and tested under Wine.
windows() { ./scripts/build-windows.sh --test; }

# Everything built once more by clang, the core's tests run under
# AddressSanitizer and UndefinedBehaviorSanitizer: a read outside the file
# fails the run here, and so does a warning only clang gives.
sanitizers() {
    cmake --preset sanitize && cmake --build --preset sanitize -j "$(zort_jobs)" &&
        ctest --preset sanitize -j "$(zort_jobs)"
}

run_stage "the tools (Debian packages, the Polish locale)" tools
run_stage "the Linux build" linux_build
run_stage "the Linux tests" linux_tests
run_stage "the Windows build and its tests under Wine" windows
run_stage "clang, and the core under the sanitizers" sanitizers

echo
echo "=== Summary"
failed=0
for i in "${!stage_names[@]}"; do
    printf '%-12s %5d s  %s\n' "${stage_results[$i]}" "${stage_seconds[$i]}" "${stage_names[$i]}"
    [ "${stage_results[$i]}" = passed ] || failed=$((failed + 1))
done
echo "stages: $((${#stage_names[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
