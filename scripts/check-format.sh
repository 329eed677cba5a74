#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ source is not formatted by the
# project's own .clang-format (clang-format -i FILE mends it).
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
zort_install_missing clang-format
unformatted=()
while IFS= read -r -d '' file; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z '*.cpp' '*.h')
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "not formatted by .clang-format (clang-format -i mends them):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
echo "every C++ source is formatted"
