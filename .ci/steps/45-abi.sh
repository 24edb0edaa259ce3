#!/usr/bin/env bash
# liborvane's ABI against the baseline kept in the tree
# (packaging/abi/liborvane.so.1.abi, written by abidw): abidiff compares the
# built library, with the debug information of its C face, with the baseline,
# and any difference in what orvane.h declares fails; so does a change that
# leaves the baseline behind. An addition passes once the baseline is written
# again in the same commit:
#   bash .ci/steps/45-abi.sh --update
# The check must also catch what it is for: a member planted in a public
# struct of a copy of the tree has to make abidiff fail.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

source .ci/packages.sh
need_packages cmake g++ ninja-build abigail-tools

baseline=packaging/abi/liborvane.so.1.abi
fail() {
    echo "$*" >&2
    exit 1
}
if [[ "$(uname -m)" != x86_64 ]]; then
    echo "-- the ABI baseline is of x86-64 (size_t and pointers of 64 bits); skipped on $(uname -m)"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The shared library of the tree at $1, built in $2 with the C face's debug information.
build_library() {
    cmake -S "$1" -B "$2" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release -DORVANE_ABI_DEBUG_INFO=ON \
        >"$2.log" 2>&1 || { cat "$2.log"; fail "the library in $1 does not configure"; }
    cmake --build "$2" -j"$(nproc)" --target orvane_shared >>"$2.log" 2>&1 ||
        { cat "$2.log"; fail "the library in $1 does not build"; }
}

build=build-abi
rm -rf "$build"
build_library . "$build"
library=$build/src/liborvane.so.1

if [[ "${1:-}" == --update ]]; then
    mkdir -p "$(dirname "$baseline")"
    # Short locations and no paths of this clone, so the file is the same wherever it is made.
    abidw --headers-dir include --drop-private-types --drop-undefined-syms --no-corpus-path --no-comp-dir-path \
        --short-locs --type-id-style hash --out-file "$baseline" "$library"
    echo "-- wrote $baseline"
    exit 0
fi

echo "-- abidiff: the built liborvane.so.1 against $baseline"
status=0
abidiff --headers-dir1 include --headers-dir2 include "$baseline" "$library" >"$work/abidiff.txt" || status=$?
if ((status != 0)); then
    cat "$work/abidiff.txt"
    fail "liborvane's ABI differs from $baseline (abidiff status $status): a change that breaks callers needs a" \
        "new soname; an addition needs the baseline written again (bash .ci/steps/45-abi.sh --update) in the same commit"
fi
echo "   no difference"

echo "-- a member planted in orvane_settings must fail the check"
planted=$work/planted
mkdir -p "$planted"
# The tree as it is checked out (tracked and new files, no build directories).
git ls-files -z --cached --others --exclude-standard | tar -c --null -T - | tar -x -C "$planted"
sed -i 's/^    uint32_t header_id;$/    uint32_t planted;\n    uint32_t header_id;/' "$planted/include/orvane.h"
grep -q 'uint32_t planted;' "$planted/include/orvane.h" || fail "could not plant a member in orvane_settings"
build_library "$planted" "$work/planted-build"
status=0
abidiff --headers-dir1 include --headers-dir2 "$planted/include" "$baseline" "$work/planted-build/src/liborvane.so.1" \
    >"$work/planted.txt" || status=$?
((status != 0)) || { cat "$work/planted.txt"; fail "abidiff passed a library whose orvane_settings gained a member"; }
grep -q "orvane_settings" "$work/planted.txt" || { cat "$work/planted.txt"; fail "abidiff did not name orvane_settings"; }
echo "   abidiff status $status, naming orvane_settings"
rm -rf "$root/$build"
