#!/usr/bin/env bash
# Applies .clang-format to the C++ sources in place: src/ and tests/, and fuzz/
# and bench/ when they exist. CI checks the same set with --dry-run --Werror
# (.ci/steps/30-format-and-tidy.sh), with the same tool: the distribution's
# default clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=clang-format

if ! command -v "$clang_format" >/dev/null 2>&1; then
    echo "$clang_format is missing: apt-get install -y $clang_format" >&2
    exit 1
fi

dirs=()
for d in src tests fuzz bench; do
    [[ -d "$d" ]] && dirs+=("$d")
done

mapfile -d '' files < <(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -print0 | sort -z)
if ((${#files[@]} == 0)); then
    echo "no sources to format"
    exit 0
fi
"$clang_format" -i --style=file "${files[@]}"
echo "formatted ${#files[@]} files"
