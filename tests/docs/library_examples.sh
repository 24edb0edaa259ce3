#!/usr/bin/env bash
# Runs the examples of docs/library.md, as liborvane-dev installs them at PREFIX
# (share/doc/liborvane-dev/examples/, the files of examples/library/), against
# that installed orvane, and compares what each makes with the command's
# output for the same input and the same settings (the board's: header ID
# 0xA5A5A5A5, 2 shift bytes of 0x00):
#   CMakeLists.txt  orvane_add_image compiles cfg.txt at build time
#   compile.c       built through pkg-config, compiles cfg.txt
#   dump.py         through ctypes, dumps the CMake project's image
#   library_examples.sh SOURCE_DIR PREFIX WORK
set -euo pipefail
source_dir=$(cd "$1" && pwd)
prefix=$(cd "$2" && pwd)
work=$3
rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)
examples=$prefix/share/doc/liborvane-dev/examples
fail() {
    echo "docs/library.md: $*" >&2
    exit 1
}

pc=$(find "$prefix" -name orvane.pc -path '*/pkgconfig/*' | head -n 1)
[[ -n "$pc" ]] || fail "no orvane.pc under $prefix"
export PKG_CONFIG_PATH=$(dirname "$pc") LD_LIBRARY_PATH=$(dirname "$(dirname "$pc")")
unset PKG_CONFIG_LIBDIR
# A .deb's orvane.pc names /usr; unpacked elsewhere it is told its prefix.
pkg_config() {
    if grep -q '^prefix=${pcfiledir}' "$pc"; then pkg-config "$@"; else pkg-config --define-variable=prefix="$prefix" "$@"; fi
}
[[ -d "$examples" ]] || fail "no $examples"
for f in "$source_dir"/examples/library/*; do
    cmp -s "$f" "$examples/$(basename "$f")" || fail "$examples/$(basename "$f") is not examples/library/$(basename "$f")"
done
cd "$work"
cp "$examples/cfg.txt" cfg.txt
"$prefix/bin/orvane" -if cfg.txt -ob cli.bin -chd 0xA5A5A5A5 -off 2 -fdb 0x00 >/dev/null
"$prefix/bin/orvane" -ib cli.bin -of cli.txt -chd 0xA5A5A5A5 -off 2 >/dev/null

# The CMake project, built from the installed directory as a user copies it.
cp -r "$examples" board
cmake -S board -B board/build -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >board.log ||
    { cat board.log; fail "the CMake example does not configure"; }
cmake --build board/build >>board.log 2>&1 || { cat board.log; fail "the CMake example does not build"; }
cmp -s cli.bin board/build/autoload.bin || fail "the CMake example: not the command's image"

# shellcheck disable=SC2046
${CC:-cc} -std=c99 -Wall -Wextra -Wpedantic -Werror "$examples/compile.c" $(pkg_config --cflags --libs orvane) -o compile
[[ "$(./compile cfg.txt c.bin)" == "c.bin: 26 bytes" ]] || fail "compile.c printed something else"
cmp -s cli.bin c.bin || fail "compile.c: not the command's image"
printf '{1 [2]};\n' >bad.txt
if ./compile bad.txt bad.bin 2>bad.err; then fail "compile.c accepted a refused text"; fi
grep -q "^bad.txt:1:3: error: " bad.err || fail "compile.c shows no diagnostic: $(cat bad.err)"
grep -qx "bad.txt: not compiled: the input was refused" bad.err || fail "compile.c names no status: $(cat bad.err)"
[[ ! -e bad.bin ]] || fail "compile.c wrote an image for a refused text"

python3 "$examples/dump.py" board/build/autoload.bin py.txt >py.out || fail "dump.py failed"
cmp -s cli.txt py.txt || fail "dump.py: not the command's text"
grep -qx "py.txt: 84 bytes, liborvane 1.0.0" py.out || fail "dump.py printed $(cat py.out)"
echo "docs/library.md: the CMake, C and Python examples agree with the command's bytes"
