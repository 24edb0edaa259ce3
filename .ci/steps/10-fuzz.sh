#!/usr/bin/env bash
# Fuzzing: builds the libFuzzer targets with clang++ (ASan, UBSan), runs each for
# a bounded time from its seed corpus, and fails on any finding: a crash, a
# sanitizer report, a broken round-trip property, a leak, a timeout or running
# out of memory. A finding is kept under the build directory's artifacts/;
# once fixed, put it (minimised) in fuzz/regressions/<target>/, which ctest
# replays (FuzzReplay.*).
#   FUZZ_SECONDS=60 (per target)   ORVANE_FUZZ_BUILD=build-fuzz-ci
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
seconds=${FUZZ_SECONDS:-60}
build=${ORVANE_FUZZ_BUILD:-build-fuzz-ci}

missing=()
for pkg in cmake ninja-build clang libclang-rt-dev; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if ((${#missing[@]})); then
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANE_FUZZ=ON -DORVANE_TESTS=OFF
cmake --build "$build" -j"$(nproc)"

artifacts="$root/$build/artifacts"
rm -rf "$artifacts" && mkdir -p "$artifacts"
failed=0
for target in config_text image command; do
    corpus=$(mktemp -d)  # the working corpus grows here; the seeds stay as they are
    dict=()
    [[ -f fuzz/$target.dict ]] && dict=(-dict="$root/fuzz/$target.dict")
    echo "-- ${target}_fuzzer for ${seconds} s"
    if ! "$build/fuzz/${target}_fuzzer" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$corpus" "$root/fuzz/corpus/$target" \
        >"$artifacts/$target.log" 2>&1; then
        failed=1
    fi
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$artifacts/$target.log" || true
    rm -rf "$corpus"
    if compgen -G "$artifacts/$target-*" >/dev/null; then failed=1; fi
    if ((failed)); then
        tail -n 40 "$artifacts/$target.log"
        echo "!! ${target}_fuzzer found something; inputs in $artifacts" >&2
        exit 1
    fi
done
echo "-- no findings"
