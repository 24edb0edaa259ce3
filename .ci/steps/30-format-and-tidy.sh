#!/usr/bin/env bash
# Formatting (.clang-format) over src/ tests/ fuzz/ bench/, and clang-tidy
# (.clang-tidy) over src/ with the compile commands of the build CI has made
# already (ORVANE_HOST_BUILD), or of a build of its own. Fails on any
# formatting difference or tidy finding; tools/format.sh fixes the first kind.
# The tools are the distribution's default major (the unversioned packages):
# when it moves and lays the same code out differently, the tree is reformatted
# with tools/format.sh in one commit of its own.
set -euo pipefail
cd "$(dirname "$0")/../.."
clang_format=clang-format
clang_tidy=clang-tidy

source .ci/packages.sh
need_packages clang-format clang-tidy cmake g++ ninja-build

echo "-- $clang_format $("$clang_format" --version | grep -oE '[0-9]+\.[0-9.]+' | head -1)"
dirs=()
for d in src tests fuzz bench; do
    [[ -d "$d" ]] && dirs+=("$d")
done
mapfile -d '' sources < <(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -print0 | sort -z)
status=0
unformatted=()
for f in "${sources[@]}"; do
    "$clang_format" --dry-run --Werror --style=file "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if ((${#unformatted[@]})); then
    printf '   not formatted: %s\n' "${unformatted[@]}" >&2
    echo "formatting differs from .clang-format in ${#unformatted[@]} files: run tools/format.sh" >&2
    status=1
else
    echo "   ${#sources[@]} files formatted as .clang-format asks"
fi

echo "-- $clang_tidy $("$clang_tidy" --version | grep -oE '[0-9]+\.[0-9.]+' | head -1)"
build=${ORVANE_HOST_BUILD:-}
if [[ -z $build || ! -f $build/compile_commands.json ]]; then
    build=build-tidy
    rm -rf "$build"
    cmake -S . -B "$build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=OFF >/dev/null
    # The generated version header must exist before tidy reads the sources.
    cmake --build "$build" -j"$(nproc)" >/dev/null
fi
echo "   compile commands of $build"
mapfile -d '' units < <(find src -type f -name '*.cpp' -print0 | sort -z)
failed=0
printf '%s\0' "${units[@]}" |
    xargs -0 -P"$(nproc)" -n1 "$clang_tidy" -p "$build" --quiet >"$build/tidy.log" 2>&1 || failed=1
if ((failed)) || grep -qE '(warning|error):' "$build/tidy.log"; then
    cat "$build/tidy.log"
    echo "clang-tidy found problems in src/" >&2
    status=1
else
    echo "   ${#units[@]} translation units pass .clang-tidy"
fi
exit "$status"
