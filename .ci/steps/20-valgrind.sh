#!/usr/bin/env bash
# Memcheck over every command invocation of the end-to-end suite: the e2e
# harness starts each run through valgrind, which exits with 99 on any memory
# error or leak, so the case fails on its exit status. Valgrind's own reports go
# to log files, never to the stdout that the cases compare. A dynamically linked
# build: memcheck cannot replace the allocator inside a static binary.
#   ORVANE_VALGRIND_BUILD=build-valgrind
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${ORVANE_VALGRIND_BUILD:-build-valgrind}

source .ci/packages.sh
need_packages cmake g++ ninja-build libgtest-dev valgrind

rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_STATIC=OFF
cmake --build "$build" -j"$(nproc)"

# Rows that play another user run the command (and valgrind) as that user, who
# may not reach the build tree (a checkout under /root): the logs go to the
# temporary directory, in a directory everyone may write to. A log's name holds
# the uid beside the pid: over a thousand runs a pid comes round again, and in a
# sticky directory another user's file of that name cannot be opened for writing.
# The harness hands the command to a shell, which runs $(id -u) as the user.
logs=$(mktemp -d "${TMPDIR:-/tmp}/orvane-valgrind.XXXXXX")
trap 'rm -rf "$logs"' EXIT
chmod 1777 "$logs"
export ORVANE_E2E_COMMAND="valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect,possible --track-fds=no -q --log-file=$logs/run.\$(id -u).%p.log orvane"
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --no-tests=error

# Belt and braces: any report at all fails the step, even one that did not
# change an exit status.
reports=$(find "$logs" -name 'run.*.log' -size +0 | wc -l)
runs=$(find "$logs" -name 'run.*.log' | wc -l)
echo "-- memcheck: $runs command runs, $reports with a report"
if ((reports)); then
    find "$logs" -name 'run.*.log' -size +0 -exec sh -c 'echo "== $1"; cat "$1"' _ {} \; | head -n 200
    exit 1
fi
((runs > 0)) || { echo "!! no command ran under valgrind" >&2; exit 1; }
