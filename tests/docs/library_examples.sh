#!/usr/bin/env bash
# Runs the examples of docs/library.md (the files in examples/library/) against
# an installed orvane at PREFIX, and compares what each makes with the
# command's output for the same input:
#   compile.c       built through pkg-config, compiles examples/cfg.txt
#   dump.py         through ctypes, dumps that image
#   CMakeLists.txt  orvane_add_image with HEADER_ID, SHIFT and FILL
#   library_examples.sh SOURCE_DIR PREFIX WORK
set -euo pipefail
source_dir=$(cd "$1" && pwd)
prefix=$(cd "$2" && pwd)
work=$3
rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)
examples=$source_dir/examples/library

fail() {
    echo "docs/library.md: $*" >&2
    exit 1
}

pc=$(find "$prefix" -name orvane.pc -path '*/pkgconfig/*' | head -n 1)
[[ -n "$pc" ]] || fail "no orvane.pc under $prefix"
export PKG_CONFIG_PATH=$(dirname "$pc") LD_LIBRARY_PATH=$(dirname "$(dirname "$pc")")
unset PKG_CONFIG_LIBDIR
cd "$work"
cp "$source_dir/examples/cfg.txt" cfg.txt
"$prefix/bin/orvane" -if cfg.txt -ob cli.bin >/dev/null
"$prefix/bin/orvane" -ib cli.bin -of cli.txt >/dev/null
"$prefix/bin/orvane" -if cfg.txt -ob cli-shifted.bin -chd 0xA5A5A5A5 -off 2 -fdb 0x00 >/dev/null

# shellcheck disable=SC2046
${CC:-cc} -std=c99 -Wall -Wextra -Wpedantic -Werror "$examples/compile.c" $(pkg-config --cflags --libs orvane) -o compile
[[ "$(./compile cfg.txt c.bin)" == "c.bin: 32 bytes" ]] || fail "compile.c printed something else"
cmp -s cli.bin c.bin || fail "compile.c: not the command's image"
printf '{1 [2]};\n' >bad.txt
if ./compile bad.txt bad.bin 2>bad.err; then fail "compile.c accepted a refused text"; fi
grep -q "^bad.txt:1:3: error: " bad.err || fail "compile.c shows no diagnostic: $(cat bad.err)"
[[ ! -e bad.bin ]] || fail "compile.c wrote an image for a refused text"

python3 "$examples/dump.py" cli.bin py.txt >py.out || fail "dump.py failed"
cmp -s cli.txt py.txt || fail "dump.py: not the command's text"
grep -q "^py.txt: 112 bytes, liborvane " py.out || fail "dump.py printed $(cat py.out)"

mkdir board
cp "$examples/CMakeLists.txt" board/
cp cfg.txt board/
cmake -S board -B board/build -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >board.log ||
    { cat board.log; fail "the CMake example does not configure"; }
cmake --build board/build >>board.log 2>&1 || { cat board.log; fail "the CMake example does not build"; }
cmp -s cli-shifted.bin board/build/autoload.bin || fail "the CMake example: not the command's image"
echo "docs/library.md: the C, Python and CMake examples give the command's bytes"
