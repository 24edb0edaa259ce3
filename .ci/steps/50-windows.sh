#!/usr/bin/env bash
# Windows: cross-build orvane.exe with MinGW-w64, run the whole end-to-end table
# against it under Wine (console lines in CR LF, files byte for byte, the same
# exit status), and check the Windows .zip that CPack makes, with liborvane.dll,
# its import library and the static library, which a C program links both ways
# and runs under Wine for the command's bytes.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
# The README's Linux build (its e2e binary) and the cross build; both can be
# moved for a local run beside someone else's build.
host_build=${ORVANE_HOST_BUILD:-build}
win_build=${ORVANE_WIN_BUILD:-build-win}

source .ci/packages.sh
# groff-base renders the manual as text for the Windows .zip.
need_packages cmake g++ libgtest-dev g++-mingw-w64-x86-64-posix wine64 groff-base

jobs=$(nproc)
# The loader and the server where the wine64 package put them.
wine_loader=$(dpkg -L wine64 | grep -m1 -E '/wine64$' || true)
wine_server=$(command -v wineserver || dpkg -L wine64 | grep -m1 -E '/wineserver(64)?$' || true)
[[ -x $wine_loader && -x $wine_server ]] || { echo "the wine64 package has no loader or server" >&2; exit 1; }

echo "-- cross-building orvane.exe (MinGW-w64, static, warnings are errors)"
# A cross build leaves the tests off by itself.
rm -rf "$win_build"
cmake -S . -B "$win_build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror
cmake --build "$win_build" -j"$jobs"
exe=$root/$win_build/src/orvane.exe
[[ -f "$exe" ]] || { echo "no $exe after the cross build" >&2; exit 1; }

# Only system DLLs may be imported: the runtime is linked in.
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
echo "imports: $(echo $imports)"
if grep -viE '^(kernel32|msvcrt|ucrtbase|advapi32|user32|shell32|ws2_32|api-ms-win-.*)\.dll$' <<<"$imports"; then
    echo "orvane.exe needs a DLL that does not come with Windows (see above)" >&2
    exit 1
fi

# The Linux-built e2e table; .ci/run has normally built it already (and the
# tree is not configured again), so this is a quick no-op there.
e2e=$root/$host_build/tests/orvane_e2e_tests
[[ -f $host_build/CMakeCache.txt ]] || cmake -S . -B "$host_build" >/dev/null
cmake --build "$host_build" -j"$jobs" --target orvane_e2e_tests

# One Wine prefix and one persistent Wine server for the whole run, all in a
# temporary directory (HOME too, so Wine leaves nothing in the real one).
wine_work=$(mktemp -d /tmp/orvane-wine.XXXXXX)
export WINEPREFIX=$wine_work/prefix HOME=$wine_work/home
mkdir -p "$WINEPREFIX" "$HOME"
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine turns the Unix arguments and file names into UTF-16 and back by the
# locale's character set; under C it drops their high bits, so the rows with
# names beyond ASCII need a UTF-8 locale (built into the C library).
export LC_ALL=C.UTF-8
logs=$wine_work/logs
mkdir -p "$logs"
cleanup() {
    "$wine_server" -k >/dev/null 2>&1 || true
    rm -rf "$wine_work"
}
trap cleanup EXIT
"$wine_server" -p
started=$SECONDS
"$wine_loader" wineboot -i >/dev/null 2>&1
echo "-- Wine prefix ready in $((SECONDS - started)) s"

# Wine hands the program its own path in DOS form (Z: is the Unix root).
dos_exe="Z:${exe//\//\\}"
# Now and then, beside a loaded machine, Wine ends a run with status 1 before
# the program starts, printing nothing and touching no file. The command never
# ends with 1 in silence (only a diff that found changes ends with 1, and it
# prints them), so such a run is started once more; a program that truly ends
# so would end so again and still fail its row. Output goes straight through
# (rows that merge the two streams keep their order); "nothing printed" is
# told by the sizes of standard output and error where they are files.
wine_run=$wine_work/run.sh
cat >"$wine_run" <<EOF
#!/bin/sh
sizes() { stat -L -c %s /proc/\$\$/fd/1 /proc/\$\$/fd/2 2>/dev/null | tr '\n' ' '; }
before=\$(sizes)
$(printf %q "$wine_loader") $(printf %q "$exe") "\$@"
status=\$?
if [ \$status -eq 1 ] && [ -n "\$before" ] && [ "\$(sizes)" = "\$before" ]; then
    echo "-- Wine ended a run with 1 and no output; started again: \$*" >>"$logs/restarts.log"
    $(printf %q "$wine_loader") $(printf %q "$exe") "\$@"
    status=\$?
fi
exit \$status
EOF
chmod 0755 "$wine_run"
export ORVANE_E2E_COMMAND="$wine_run"
export ORVANE_E2E_PROGRAM_NAME="$dos_exe"
export ORVANE_E2E_CRLF_STDOUT=1 ORVANE_E2E_SKIP_LINUX_ONLY=1

# The table three times: as it stands, with "-explain" added to every row, and
# with "-check" in front of every row.
for mode in plain explain check; do
    explain=0 check=0
    [[ $mode == explain ]] && explain=1
    [[ $mode == check ]] && check=1
    echo "-- end-to-end table under Wine ($jobs shards, $mode)"
    started=$SECONDS
    pids=()
    for ((shard = 0; shard < jobs; ++shard)); do
        ORVANE_E2E_EXPLAIN=$explain ORVANE_E2E_CHECK=$check GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$shard "$e2e" --gtest_brief=1 \
            >"$logs/shard$shard.log" 2>&1 &
        pids+=("$!")
    done
    failed=0
    for ((shard = 0; shard < jobs; ++shard)); do
        if ! wait "${pids[$shard]}"; then
            failed=1
            cat "$logs/shard$shard.log"
        fi
    done
    passed=$(awk '/^\[  PASSED  \]/ { n += $4 } END { print n + 0 }' "$logs"/shard*.log)
    # A test with a row that needs Linux (or root) is skipped; its other rows still ran.
    skipped=$(awk '/^\[  SKIPPED \] [0-9]+ tests?[.,]/ { n += $4 } END { print n + 0 }' "$logs"/shard*.log)
    echo "-- under Wine: $passed e2e tests passed, $skipped skipped, in $((SECONDS - started)) s"
    if [[ -s $logs/restarts.log ]]; then
        cat "$logs/restarts.log"
        rm -f "$logs/restarts.log"
    fi
    if ((failed)); then
        echo "the end-to-end table differs under Wine (see above)" >&2
        exit 1
    fi
done

echo "-- Windows .zip"
if [[ ! -f "$win_build/CPackConfig.cmake" ]]; then
    echo "cmake/Packaging.cmake is there but the cross build has no CPack set-up" \
        "(is it included from CMakeLists.txt?)" >&2
    exit 1
fi
rm -rf "$win_build/package"
(cd "$win_build" && cpack -G ZIP -B "$root/$win_build/package")
zips=("$win_build"/package/*.zip)
[[ -f "${zips[0]}" ]] || { echo "cpack made no .zip" >&2; exit 1; }
listing=$(cmake -E tar tf "${zips[0]}")
echo "${zips[0]}:"
echo "$listing"
need() {
    grep -qiE "$1" <<<"$listing" || { echo "the .zip lacks $2" >&2; exit 1; }
}
need '(^|/)orvane\.exe$' "orvane.exe"
need '(^|/)readme(\.(md|txt))?$' "the README"
need '(^|/)orvane(\.1)?\.(txt|html?)$' "the manual as text or HTML"
need '(^|/)bin/liborvane\.dll$' "liborvane.dll beside orvane.exe"
need '(^|/)lib/liborvane\.dll\.a$' "the import library liborvane.dll.a"
need '(^|/)lib/liborvane\.a$' "the static liborvane.a"
need '(^|/)include/orvane\.h$' "orvane.h"
need '(^|/)lib/cmake/orvane/orvane-config\.cmake$' "the CMake package"

# The packaged program runs with nothing beside it.
unpacked=$wine_work/unpacked
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$root/${zips[0]}")
packaged=$(find "$unpacked" -iname orvane.exe | head -n 1)
status=0
(cd "$unpacked" && "$wine_loader" "$packaged" >"$unpacked/stdout") || status=$?
banner_seen=0
grep -q 'Orvane Version' "$unpacked/stdout" && banner_seen=1
if ((status != 255 || !banner_seen)); then
    echo "the packaged orvane.exe without arguments gave status $status (255 expected) or no banner" >&2
    exit 1
fi

echo "-- liborvane.dll: system DLLs only, orvane_* alone exported"
tree=$(dirname "$(dirname "$packaged")")
dll=$tree/bin/liborvane.dll
dll_imports=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p')
if grep -viE '^(kernel32|msvcrt|ucrtbase|advapi32|user32|shell32|ws2_32|api-ms-win-.*)\.dll$' <<<"$dll_imports"; then
    echo "liborvane.dll needs a DLL that does not come with Windows (see above)" >&2
    exit 1
fi
exports=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p')
echo "   exports: $(echo $exports)"
if [[ -z "$exports" ]] || grep -vE '^orvane_[a-z_]+$' <<<"$exports"; then
    echo "liborvane.dll exports more than orvane_* (see above)" >&2
    exit 1
fi

echo "-- a C program against the .zip's liborvane.dll and liborvane.a, under Wine"
mingw_gcc=$(command -v x86_64-w64-mingw32-gcc-posix || command -v x86_64-w64-mingw32-gcc)
mingw_gxx=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++)
"$mingw_gcc" -std=c99 -Wall -Wextra -Werror -I"$tree/include" "$root/tests/consumers/c/convert.c" \
    -L"$tree/lib" -lorvane -o "$tree/bin/convert_dll.exe"
# Read whole first: grep -q stopping early would fail the pipe under pipefail.
convert_imports=$(x86_64-w64-mingw32-objdump -p "$tree/bin/convert_dll.exe")
grep -q 'DLL Name: liborvane.dll' <<<"$convert_imports" || {
    echo "convert_dll.exe does not load liborvane.dll" >&2
    exit 1
}
"$mingw_gcc" -std=c99 -Wall -Wextra -Werror -DORVANE_STATIC -I"$tree/include" -c "$root/tests/consumers/c/convert.c" \
    -o "$unpacked/convert.o"
"$mingw_gxx" -static "$unpacked/convert.o" "$tree/lib/liborvane.a" -o "$unpacked/convert_static.exe"
cp "$root/tests/consumers/images/quelm.txt" "$unpacked/in.txt"
(
    cd "$unpacked"
    "$wine_loader" "$packaged" -if in.txt -ob cli.bin >/dev/null
    "$wine_loader" "$packaged" -ib cli.bin -of cli.txt >/dev/null
    for program in "$tree/bin/convert_dll.exe" "$unpacked/convert_static.exe"; do
        rm -f lib.bin lib.txt
        "$wine_loader" "$program" compile in.txt lib.bin >/dev/null
        "$wine_loader" "$program" dump cli.bin lib.txt >/dev/null
        cmp -s cli.bin lib.bin && cmp -s cli.txt lib.txt || {
            echo "$(basename "$program") under Wine: the library's bytes differ from orvane.exe's" >&2
            exit 1
        }
        echo "   $(basename "$program"): the bytes of orvane.exe, both ways"
    done
)
rm -rf "$unpacked"
echo "-- Windows step passed"
