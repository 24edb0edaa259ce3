#!/usr/bin/env bash
# Builds the three consumers of an installed orvane against PREFIX alone (not the
# build tree) and checks that each gives the command's bytes for the same input:
#   c/       a C99 program through pkg-config
#   c-cmake/ the same program from a project in C alone through
#            find_package(orvane 1.0 CONFIG), shared and static
#   cpp/     a C++ program through find_package(orvane CONFIG), shared and static
#   images/  a CMake project with orvane_add_image for two images, built with
#            -j (Ninja and make), and rebuilt after one text changed
#   none/    project(x NONE) with orvane_add_image on paths with spaces, |, \,
#            $, $< and #, and a path with a ';' refused when it is configured
#   run.sh PREFIX [WORK]      (WORK: a scratch directory, made empty first)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(cd "$1" && pwd)
work=${2:-$(mktemp -d)}
rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)
jobs=${ORVANE_CONSUMER_JOBS:-8}

fail() {
    echo "consumers: $*" >&2
    exit 1
}

cli=$prefix/bin/orvane
[[ -x "$cli" ]] || fail "no $cli"
pc=$(find "$prefix" -name orvane.pc -path '*/pkgconfig/*' | head -n 1)
[[ -n "$pc" ]] || fail "no orvane.pc under $prefix"
libdir=$(dirname "$(dirname "$pc")")
export PKG_CONFIG_PATH=$(dirname "$pc") LD_LIBRARY_PATH=$libdir
# Only the installed tree: no package of the host may stand in for it.
unset PKG_CONFIG_LIBDIR
# A .deb's orvane.pc names /usr, where it is installed; unpacked elsewhere it is
# told its prefix, as pkg-config --define-variable does for any moved tree.
pkg_config() {
    if grep -q '^prefix=${pcfiledir}' "$pc"; then pkg-config "$@"; else pkg-config --define-variable=prefix="$prefix" "$@"; fi
}

# The command's output for an input, made in a scratch directory of its own.
command_output() {  # direction input output [options...]
    local direction=$1 input=$2 output=$3 dir
    shift 3
    dir=$(mktemp -d "$work/cli.XXXXXX")
    cp "$input" "$dir/in"
    if [[ $direction == compile ]]; then
        (cd "$dir" && "$cli" -if in -ob out "$@" >/dev/null) || fail "orvane -if $input $* failed"
    else
        (cd "$dir" && "$cli" -ib in -of out "$@" >/dev/null) || fail "orvane -ib $input $* failed"
    fi
    cp "$dir/out" "$output"
}

same() {  # expected actual what
    cmp -s "$1" "$2" || fail "$3: the library's bytes differ from the command's ($1, $2)"
}

text=$here/images/quelm.txt
text2=$here/images/tarsk.txt
command_output compile "$text" "$work/quelm.cli.bin"
command_output compile "$text2" "$work/tarsk.cli.bin" -chd 0x0000AA55 -off 3 -fdb 0
command_output dump "$work/quelm.cli.bin" "$work/quelm.cli.txt"

echo "-- C through pkg-config ($(pkg_config --modversion orvane))"
cc=${CC:-cc}
# shellcheck disable=SC2046
"$cc" -std=c99 -Wall -Wextra -Wpedantic -Werror $(pkg_config --cflags orvane) "$here/c/convert.c" \
    $(pkg_config --libs orvane) -o "$work/convert_c"
"$work/convert_c" compile "$text" "$work/quelm.c.bin" >/dev/null
same "$work/quelm.cli.bin" "$work/quelm.c.bin" "C, compile"
"$work/convert_c" compile "$text2" "$work/tarsk.c.bin" 0x0000AA55 3 0 >/dev/null
same "$work/tarsk.cli.bin" "$work/tarsk.c.bin" "C, compile with -chd -off -fdb"
"$work/convert_c" dump "$work/quelm.cli.bin" "$work/quelm.c.txt" >/dev/null
same "$work/quelm.cli.txt" "$work/quelm.c.txt" "C, dump"
# It runs on the installed liborvane.so.1.
# The listings are read whole first: grep -q stopping early would fail the pipe under pipefail.
loads=$(ldd "$work/convert_c")
grep -q "liborvane.so.1 => $libdir/" <<<"$loads" || fail "convert_c does not load $libdir/liborvane.so.1"

echo "-- C alone through find_package(orvane 1.0 CONFIG), shared and static"
cmake -S "$here/c-cmake" -B "$work/c-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/c-cmake.log" 2>&1 || { cat "$work/c-cmake.log"; fail "the C project does not configure"; }
cmake --build "$work/c-cmake" -j"$jobs" >>"$work/c-cmake.log" 2>&1 ||
    { cat "$work/c-cmake.log"; fail "the C project does not link"; }
for kind in shared static; do
    "$work/c-cmake/convert_$kind" compile "$text" "$work/quelm.c-$kind.bin" >/dev/null
    same "$work/quelm.cli.bin" "$work/quelm.c-$kind.bin" "C alone ($kind), compile"
done
loads=$(ldd "$work/c-cmake/convert_static")
! grep -q liborvane <<<"$loads" || fail "the C project's convert_static loads liborvane"

echo "-- C++ through find_package(orvane CONFIG)"
cmake -S "$here/cpp" -B "$work/cpp" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    >"$work/cpp.log" || { cat "$work/cpp.log"; fail "the C++ consumer does not configure"; }
cmake --build "$work/cpp" -j"$jobs" >>"$work/cpp.log" || { cat "$work/cpp.log"; fail "the C++ consumer does not build"; }
[[ "$(cat "$work/cpp/cli.txt")" == "$cli" ]] || fail "orvane::cli is $(cat "$work/cpp/cli.txt"), not $cli"
for kind in shared static; do
    "$work/cpp/convert_$kind" compile "$text" "$work/quelm.$kind.bin" >/dev/null
    same "$work/quelm.cli.bin" "$work/quelm.$kind.bin" "C++ ($kind), compile"
    "$work/cpp/convert_$kind" dump "$work/quelm.cli.bin" "$work/quelm.$kind.txt" >/dev/null
    same "$work/quelm.cli.txt" "$work/quelm.$kind.txt" "C++ ($kind), dump"
done
loads=$(ldd "$work/cpp/convert_static")
! grep -q liborvane <<<"$loads" || fail "convert_static loads liborvane"

echo "-- orvane_add_image, two images, -j$jobs"
# A copy, so the test can change a text without touching the sources.
cp -r "$here/images" "$work/images-src"
for generator in Ninja "Unix Makefiles"; do
    build=$work/images-${generator// /-}
    cmake -S "$work/images-src" -B "$build" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$build.log" || { cat "$build.log"; fail "images ($generator): configure"; }
    cmake --build "$build" -j"$jobs" >>"$build.log" 2>&1 || { cat "$build.log"; fail "images ($generator): build"; }
    same "$work/quelm.cli.bin" "$build/quelm.bin" "orvane_add_image ($generator)"
    same "$work/tarsk.cli.bin" "$build/images/tarsk.bin" "orvane_add_image with HEADER_ID SHIFT FILL ($generator)"
    for name in quelm_image tarsk_image; do
        [[ -f "$build/orvane_add_image/$name/tmp.1st" ]] || fail "$name made no tmp.1st in its own directory"
    done
done
# One text changes: only its image is made again.
build=$work/images-Ninja
touch "$work/images-src/tarsk.txt"
plan=$(ninja -C "$build" -n)
grep -q 'tarsk' <<<"$plan" || fail "a changed tarsk.txt does not rebuild its image: $plan"
! grep -q 'quelm' <<<"$plan" || fail "a changed tarsk.txt rebuilds quelm.bin too: $plan"
cmake --build "$build" >/dev/null
[[ "$(ninja -C "$build" -n)" == *"no work to do"* ]] || fail "the images are not up to date after a rebuild"
# A refused text fails the build and keeps the old image.
printf '{0x1 [0x2]};\n' >"$work/images-src/quelm.txt"
if cmake --build "$build" >"$work/refused.log" 2>&1; then fail "a refused text did not fail the build"; fi
grep -q 'error:' "$work/refused.log" || fail "the failed build shows no explanation"
grep -q 'Orvane Version' "$work/refused.log" || fail "the failed build does not show the command's lines"
same "$work/quelm.cli.bin" "$build/quelm.bin" "the image after a refused text"

echo "-- project(x NONE): orvane_add_image, quiet, on paths the build tools read"
odd='a b|c\d$e$<f>#g'
mkdir -p "$work/none-src/$odd"
cp "$here/none/CMakeLists.txt" "$work/none-src/"
cp "$text" "$work/none-src/$odd/quelm text.txt"
for generator in Ninja "Unix Makefiles"; do
    build=$work/none-${generator// /-}
    cmake -S "$work/none-src" -B "$build" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$build.log" 2>&1 || { cat "$build.log"; fail "none ($generator): configure"; }
    cmake --build "$build" >"$build.build.log" 2>&1 || { cat "$build.build.log"; fail "none ($generator): build"; }
    same "$work/quelm.cli.bin" "$build/$odd/quelm image.bin" "orvane_add_image on odd paths ($generator)"
    # Quiet: none of the command's lines when it succeeds.
    ! grep -qE 'Orvane Version|file size|Okay' "$build.build.log" || fail "orvane_add_image ($generator) shows the command's lines: $(cat "$build.build.log")"
    touch "$work/none-src/$odd/quelm text.txt"
    [[ "$(cmake --build "$build" 2>&1)" == *"Compiling the config text"* ]] ||
        fail "orvane_add_image ($generator): a changed text on an odd path is not compiled again"
done
if cmake -S "$work/none-src" -B "$work/none-semicolon" -DORVANE_TRY_SEMICOLON=ON -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/none-semicolon.log" 2>&1; then
    fail "a path with a ';' was taken"
fi
grep -q "the SOURCE 'quelm;text.txt' holds a ';'" "$work/none-semicolon.log" ||
    fail "a path with a ';' is not refused by name: $(cat "$work/none-semicolon.log")"
echo "-- consumers: all bytes equal the command's"
