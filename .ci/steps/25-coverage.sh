#!/usr/bin/env bash
# Product code that no run of the command reaches: a --coverage build, the
# end-to-end table run against it (with and without -explain; only runs of the
# command itself count, so no unit test runs here), then gcov over the
# product's objects. Every function of src/ that ran zero times is listed; the
# step fails when one is not in .ci/coverage-unreached.txt, the short reviewed
# list of functions that the command never reaches by design (the Windows-only
# code, the bodies of the kernel table's other rows, the signal handler). A
# listed function that the command does reach fails the step too, so the list
# never goes stale; only a kernel body ("~ " in the list) may go either way, as
# the processor picks its row. Functions are named without their parameters
# and return types, so the list is the same with any compiler's spelling of
# the types.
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
        | (.demangled_name | gsub("\\(anonymous namespace\\)"; "{anonymous}") | sub("\\(.*$"; "")
           | sub("^.* (?=[^ ]*::[^ ]*$)"; "") | gsub("\\{anonymous\\}"; "(anonymous namespace)")) as $name
        | "\(.execution_count)\t\($file | ltrimstr($src)): \($name)"' |
    awk -F'\t' '{ calls[$2] += $1 } END { for (f in calls) print calls[f] "\t" f }' | LC_ALL=C sort -t$'\t' -k2 >"$report.all"
awk -F'\t' '$1 == 0 { print $2 }' "$report.all" >"$report"

echo "functions of src/ that no run of the command reaches:"
sed 's/^/  /' "$report"
entries=$(grep -v '^#' "$allowed" | sed '/^$/d')
listed=$(sed 's/^~ //' <<<"$entries" | LC_ALL=C sort)
# What must not be reached: every entry but the kernel bodies.
never=$(grep -v '^~ ' <<<"$entries" | LC_ALL=C sort || true)
new=$(LC_ALL=C comm -23 "$report" <(echo "$listed"))
stale=$(LC_ALL=C comm -13 "$report" <(echo "$never"))
# A kernel body may be reached or not, but it must be there.
gone=$(LC_ALL=C comm -13 <(cut -f2 "$report.all" | LC_ALL=C sort -u) <(grep '^~ ' <<<"$entries" | sed 's/^~ //' | LC_ALL=C sort))
stale=$(printf '%s\n%s\n' "$stale" "$gone" | sed '/^$/d')
if [[ -n $new ]]; then
    echo "reached by no run of the command, and not in .ci/coverage-unreached.txt:" >&2
    echo "$new" | sed 's/^/  /' >&2
fi
if [[ -n $stale ]]; then
    echo "in .ci/coverage-unreached.txt, but a run of the command reaches it (or it is gone):" >&2
    echo "$stale" | sed 's/^/  /' >&2
fi
[[ -z $new && -z $stale ]]
