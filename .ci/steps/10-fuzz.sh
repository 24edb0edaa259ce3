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

source .ci/packages.sh
need_packages cmake ninja-build clang libclang-rt-dev

rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANE_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build "$build" -j"$(nproc)"

artifacts="$root/$build/artifacts"
rm -rf "$artifacts" && mkdir -p "$artifacts"

# The seeds (and dictionary) of a target that shares another's input format.
declare -A seeds_of=([scan_paths]=config_text [text_read]=config_text [dump_paths]=image [library]=config_text [edit_script]=image)

# One target: its working corpus grows in a scratch directory, the seeds stay
# as they are. Gives non-zero on a finding.
fuzz_one() {
    local target=$1 corpus status=0
    local seeds=${seeds_of[$target]:-$target}
    corpus=$(mktemp -d)
    local dict=()
    [[ -f fuzz/$seeds.dict ]] && dict=(-dict="$root/fuzz/$seeds.dict")
    "$build/fuzz/${target}_fuzzer" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$corpus" "$root/fuzz/corpus/$seeds" \
        >"$artifacts/$target.log" 2>&1 || status=1
    rm -rf "$corpus"
    if compgen -G "$artifacts/$target-*" >/dev/null; then status=1; fi
    return "$status"
}

targets=(config_text image command scan_paths text_read dump_paths library records edit_script)
declare -A pids
if (($(nproc) >= 4)); then
    echo "-- ${targets[*]}: ${seconds} s each, side by side"
    for target in "${targets[@]}"; do
        fuzz_one "$target" &
        pids[$target]=$!
    done
fi
failed=()
for target in "${targets[@]}"; do
    if [[ -n "${pids[$target]:-}" ]]; then
        wait "${pids[$target]}" || failed+=("$target")
    else
        echo "-- ${target}_fuzzer for ${seconds} s"
        fuzz_one "$target" || failed+=("$target")
    fi
    echo "   ${target}_fuzzer: $(grep -E '^stat::number_of_executed_units' "$artifacts/$target.log" | awk '{print $2}') runs," \
        "$(grep -E '^stat::average_exec_per_sec' "$artifacts/$target.log" | awk '{print $2}') per second"
done
if ((${#failed[@]})); then
    for target in "${failed[@]}"; do
        echo "== ${target}_fuzzer"
        tail -n 40 "$artifacts/$target.log"
    done
    echo "!! findings from: ${failed[*]}; inputs in $artifacts" >&2
    exit 1
fi
echo "-- no findings"
