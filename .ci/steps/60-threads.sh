#!/usr/bin/env bash
# ThreadSanitizer over liborvane: the library and its tests alone, built with
# -fsanitize=thread, and the tests run, among them eight threads compiling and
# dumping at once (LibraryThreads.*). Any data race fails the step.
#   ORVANE_TSAN_BUILD=build-tsan
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${ORVANE_TSAN_BUILD:-build-tsan}

source .ci/packages.sh
need_packages cmake g++ ninja-build libgtest-dev

rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_STATIC=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$build" -j"$(nproc)" --target orvane_library_tests >/dev/null
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$build/tests/orvane_library_tests" --gtest_brief=1
echo "-- liborvane under ThreadSanitizer: no data race"
