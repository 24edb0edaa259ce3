#!/usr/bin/env bash
# Product code that no run of the command reaches: a --coverage build, the
# end-to-end table run against it (with and without -explain; only runs of the
# command itself count, so no unit test runs here), then gcov over the
# product's objects. Every function of src/ that ran zero times is listed; the
# step fails when one is not in .ci/coverage-unreached.txt, the short reviewed
# list of functions that the command never reaches by design (reference paths
# kept beside a fast one, and the like). A listed function that the command
# does reach fails the step too, so the list never goes stale.
#   ORVANE_COVERAGE_BUILD=build-coverage
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${ORVANE_COVERAGE_BUILD:-build-coverage}
allowed=$root/.ci/coverage-unreached.txt

source .ci/packages.sh
need_packages cmake g++ ninja-build libgtest-dev jq

rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_STATIC=OFF -DCMAKE_CXX_FLAGS=--coverage
cmake --build "$build" -j"$(nproc)" --target orvane orvane_e2e_tests
find "$build" -name '*.gcda' -delete

# Under a file-size limit the counts cannot be written either (and the runtime
# says so on standard error, which the rows compare), so those rows count nothing
# and are left to the other steps.
e2e=$build/tests/orvane_e2e_tests
# Rows that play another user run the command as that user, who may not reach
# the build tree (a checkout under /root): every run writes its counts under a
# directory of the temporary directory's, open to all, and they are moved beside
# the objects afterwards.
counts=$(mktemp -d "${TMPDIR:-/tmp}/orvane-counts.XXXXXX")
trap 'rm -rf "$counts"' EXIT
objects_dir=$(cd "$build" && pwd -P)
find "$objects_dir" -type d -exec sh -c 'for d; do mkdir -p "$0$d"; done' "$counts" {} +
chmod -R 0777 "$counts"
umask 0
export GCOV_PREFIX=$counts
filter=-Publish.AFileSizeLimitKeepsEveryOldFileWhole*
"$e2e" --gtest_brief=1 --gtest_filter="$filter"
ORVANE_E2E_EXPLAIN=1 "$e2e" --gtest_brief=1 --gtest_filter="$filter"
unset GCOV_PREFIX
cp -R "$counts$objects_dir/." "$objects_dir/"

# Each function's calls summed over every object that holds a copy of it (an
# inline function of a header is in each object that uses it).
report=$(realpath "$build")/unreached.txt
# The library's own copies of the rooms (and its C calls, which the e2e rows
# also make in-process) are no part of the command: only the command's objects count.
objects=$(find "$build/src" -name '*.gcno' -not -path '*/orvane_library_*' | sort)
(cd "$build" && for gcno in $objects; do gcov --json-format --stdout --demangled-names "$root/$gcno" 2>/dev/null; done) |
    jq -r --arg src "$root/src/" '
        .files[] | select(.file | startswith($src)) | .file as $file | .functions[]
        | select(.demangled_name | startswith("_GLOBAL__") | not)
        | "\(.execution_count)\t\($file | ltrimstr($src)): \(.demangled_name)"' |
    awk -F'\t' '{ calls[$2] += $1 } END { for (f in calls) if (calls[f] == 0) print f }' | LC_ALL=C sort >"$report"

echo "functions of src/ that no run of the command reaches:"
sed 's/^/  /' "$report"
listed=$(grep -v '^#' "$allowed" | sed '/^$/d' | LC_ALL=C sort)
# The list is made on a processor with AVX2, where the SSE2 bodies are the ones
# no run reaches; on one without it the AVX2 bodies are, so the vector bodies
# are left out on both sides there.
if ! grep -qw avx2 /proc/cpuinfo; then
    echo "no AVX2 here: the vector bodies are not compared"
    bodies='(_sse2|_avx2)\(|_vector\.cpp: '
    grep -Ev "$bodies" "$report" >"$report.scalar" || true
    mv "$report.scalar" "$report"
    listed=$(echo "$listed" | grep -Ev "$bodies" || true)
fi
new=$(LC_ALL=C comm -23 "$report" <(echo "$listed"))
stale=$(LC_ALL=C comm -13 "$report" <(echo "$listed"))
if [[ -n $new ]]; then
    echo "reached by no run of the command, and not in .ci/coverage-unreached.txt:" >&2
    echo "$new" | sed 's/^/  /' >&2
fi
if [[ -n $stale ]]; then
    echo "in .ci/coverage-unreached.txt, but a run of the command reaches it (or it is gone):" >&2
    echo "$stale" | sed 's/^/  /' >&2
fi
[[ -z $new && -z $stale ]]
