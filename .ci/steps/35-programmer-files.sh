#!/usr/bin/env bash
# Programmer files against Debian's independent converters (binutils' objcopy,
# srecord's srec_cat, python3-intelhex), both ways, with all of them installed:
# here a missing converter fails instead of skipping. Uses the command of the
# main test build when there is one.
set -euo pipefail
cd "$(dirname "$0")/../.."

source .ci/packages.sh
need_packages binutils srecord python3-intelhex cmake g++

build=${ORVANE_HOST_BUILD:-build-ci-interop}
if [[ ! -x $build/src/orvane ]]; then
    rm -rf "$build"
    cmake -S . -B "$build" -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" -j"$(nproc)" --target orvane >/dev/null
fi
ORVANE_INTEROP_REQUIRED=1 bash tests/interop/programmer_files.sh "$build/src/orvane" "$build/interop-ci"
