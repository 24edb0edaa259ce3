#!/usr/bin/env bash
# Install and packages: `cmake --install --strip` into a scratch prefix, `man -l`
# renders the installed page, and CPack's .debs and .tar.gz hold the binary
# (stripped, no .comment section), the gzipped manual, the guide, the copyright
# and changelog and the bash completion, at the library's version (the banner
# keeps its own text); the library's .debs (liborvane1, liborvane-dev) and the
# .tar.gz hold liborvane, which exports orvane_* alone, with its manual pages,
# guide and examples, and the .debs' orvane.pc has plain /usr paths. Every .deb
# must pass lintian with no error and no warning, the packaged bash completion is
# tried with bash itself, and the library's consumers (tests/consumers/) and its
# guide's examples are built against the installed prefix and against the
# unpacked .debs. python3-orvane (Architecture all, over liborvane1 of its
# version) is installed with apt-get beside liborvane1, and the module's tests
# and its guide's example run against it from outside the source; the two
# packages are removed again afterwards unless they were there before.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

source .ci/packages.sh
need_packages cmake g++ make ninja-build man-db dpkg-dev lintian pkgconf file python3 mypy

build=build-packaging
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$*" >&2
    exit 1
}

rm -rf "$build"
# Prefix /usr, as the .debs install: the library goes to Debian's multiarch directory.
cmake -S . -B "$build" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
# The version CPack was given, which must be the banner's and the changelog's.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[[ -n "$version" ]] || fail "no CPACK_PACKAGE_VERSION in $build/CPackConfig.cmake"
changelog_version=$(dpkg-parsechangelog -l packaging/changelog -S Version)
[[ "$changelog_version" == "$version" ]] ||
    fail "packaging/changelog starts at version $changelog_version, the package is $version: add an entry"
# The banner's text, which the command and orvane_version() keep.
banner_version=$(sed -n 's/^set(ORVANE_VERSION_TEXT "\(.*\)")$/\1/p' CMakeLists.txt)
[[ -n "$banner_version" ]] || fail "no ORVANE_VERSION_TEXT in CMakeLists.txt"
soversion=${version%%.*}

# A binary as --strip leaves it: no symbol table, no .comment section.
check_stripped() {
    local sections
    sections=$(readelf -S -W "$1") || fail "readelf cannot read $1"
    if grep -qE '[[:space:]]\.(symtab|comment)[[:space:]]' <<<"$sections"; then
        fail "$1 still has $(grep -oE '\.(symtab|comment)' <<<"$sections" | sort -u | tr '\n' ' ')"
    fi
}

installed=(bin/orvane share/man/man1/orvane.1.gz share/doc/orvane/README.md share/doc/orvane/config-text.md
    share/doc/orvane/copyright share/doc/orvane/changelog.gz share/bash-completion/completions/orvane
    share/doc/orvane/programmer-files.md share/doc/orvane/reviewing-changes.md share/doc/orvane/examples/cfg.txt share/vim/vimfiles/compiler/orvane.vim share/vim/vimfiles/ftdetect/orvane.vim
    share/vim/vimfiles/syntax/orvane.vim share/vim/vimfiles/ftplugin/orvane.vim
    share/vim/vimfiles/ale_linters/orvane/orvane.vim share/emacs/site-lisp/orvane.el
    share/emacs/site-lisp/flycheck-orvane.el share/orvane/github/orvane-matcher.json share/orvane/vscode/tasks.json)
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
library=("$libdir/liborvane.so.$soversion" share/doc/liborvane$soversion/copyright
    share/doc/liborvane$soversion/changelog.gz)
pages=()
for page in man/*.3; do pages+=("share/man/man3/$(basename "$page").gz"); done
examples=()
for example in examples/library/*; do examples+=("share/doc/liborvane-dev/examples/$(basename "$example")"); done
development=(include/orvane.h "$libdir/liborvane.so" "$libdir/liborvane.a" "$libdir/pkgconfig/orvane.pc"
    "$libdir/cmake/orvane/orvane-config.cmake" "$libdir/cmake/orvane/orvane-config-version.cmake"
    "$libdir/cmake/orvane/orvane-targets.cmake" "$libdir/cmake/orvane/orvane-cli-targets.cmake"
    "$libdir/cmake/orvane/OrvaneAddImage.cmake" share/cmake/orvane/orvane-config.cmake
    share/cmake/orvane/orvane-config-version.cmake share/doc/liborvane-dev/copyright
    share/doc/liborvane-dev/changelog.gz share/doc/liborvane-dev/library.md "${pages[@]}" "${examples[@]}")
python_files=(lib/python3/dist-packages/orvane/__init__.py lib/python3/dist-packages/orvane/_native.py
    lib/python3/dist-packages/orvane/py.typed share/doc/python3-orvane/python.md share/doc/python3-orvane/station.py
    share/doc/python3-orvane/copyright share/doc/python3-orvane/changelog.gz)

# The shared library exports orvane_* alone, under the version node ORVANE_1.
check_exports() {
    local symbols
    symbols=$(nm -D --defined-only "$1" | awk '{ print $3 }' | sort)
    if grep -vE "^(orvane_[a-z_]+@@ORVANE_$soversion|ORVANE_$soversion)\$" <<<"$symbols"; then
        fail "$1 exports more than orvane_* (see above)"
    fi
    echo "   $(basename "$1") exports: $(grep -v "^ORVANE_$soversion\$" <<<"$symbols" | tr '\n' ' ')"
}

echo "-- cmake --install --strip into a scratch prefix"
prefix=$work/prefix
cmake --install "$build" --strip --prefix "$prefix" >/dev/null
for f in "${installed[@]}" "${library[@]}" "${development[@]}" "${python_files[@]}"; do
    [[ -f "$prefix/$f" ]] || fail "cmake --install did not install $f"
done
check_stripped "$prefix/bin/orvane"
check_stripped "$prefix/$libdir/liborvane.so.$soversion"
check_exports "$prefix/$libdir/liborvane.so.$soversion"
# The installed documents link to files of the installed tree.
for document in "$prefix"/share/doc/orvane/*.md "$prefix"/share/doc/liborvane-dev/*.md; do
    for link in $(grep -oE '\]\([^)#:]+\)' "$document" | sed 's/^](\(.*\))$/\1/'); do
        [[ -e "$(dirname "$document")/$link" ]] || fail "the installed $(basename "$document") links to $link, which is not there"
    done
done
echo "-- the library's consumers against the installed prefix"
bash "$root/tests/consumers/run.sh" "$prefix" "$work/consumers" || fail "a consumer of the installed prefix failed"
# The installed command runs and prints the banner with the version.
status=0
"$prefix/bin/orvane" >"$work/usage.txt" || status=$?
((status == 255)) || fail "orvane without arguments gave status $status, 255 expected"
grep -qF "Orvane Version: [$banner_version]" "$work/usage.txt" || fail "the banner does not print version $banner_version"

echo "-- man -l renders the installed page"
MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/orvane.1.gz" >"$work/man.txt" 2>"$work/man.err" ||
    fail "man -l failed: $(cat "$work/man.err")"
if [[ -s "$work/man.err" ]]; then
    cat "$work/man.err" >&2
    fail "man -l warns about the page"
fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "CONFIG TEXT" "IMAGE LAYOUT" "EXIT STATUS" FILES EXAMPLES MESSAGES; do
    grep -q "^$section" "$work/man.txt" || fail "the rendered page has no $section section"
done
grep -qF "orvane $banner_version" "$work/man.txt" || fail "the rendered page does not name version $banner_version"
grep -q 'liborvane(3)' "$work/man.txt" || fail "the rendered page's SEE ALSO does not name liborvane(3)"
echo "   $(wc -l <"$work/man.txt") lines"
echo "-- man 3: each of liborvane's pages renders"
for page in "$prefix"/share/man/man3/*.3.gz; do
    MANWIDTH=80 man --warnings -l "$page" >"$work/man3.txt" 2>"$work/man.err" || fail "man -l $page failed: $(cat "$work/man.err")"
    [[ ! -s "$work/man.err" ]] || { cat "$work/man.err" >&2; fail "man -l warns about $(basename "$page")"; }
done
# As a user asks for it, by name in section 3, from the installed tree.
MANPATH=$prefix/share/man man 3 orvane_compile >"$work/man3.txt" 2>&1 || fail "man 3 orvane_compile: $(cat "$work/man3.txt")"
grep -q 'orvane_compile - compile config text' "$work/man3.txt" || fail "man 3 orvane_compile shows another page"
echo "   $(ls "$prefix"/share/man/man3 | wc -l) pages"

echo "-- cpack: .debs and .tar.gz"
rm -rf "$build/packages"
# CPack warns of the two maintainer scripts that packaging/ names and keeps out
# on purpose; its other words are shown when it fails.
(cd "$build" && cpack -G "DEB;TGZ" -B "$root/$build/packages" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb=$build/packages/orvane_${version}_$arch.deb
libdeb=$build/packages/liborvane${soversion}_${version}_$arch.deb
devdeb=$build/packages/liborvane-dev_${version}_$arch.deb
pydeb=$build/packages/python3-orvane_${version}_all.deb
tgz=$build/packages/orvane-$version-Linux.tar.gz
for f in "$deb" "$libdeb" "$devdeb" "$pydeb" "$tgz"; do
    [[ -f "$f" ]] || fail "cpack made no $f"
done

[[ "$(dpkg-deb -f "$deb" Package)" == orvane ]] || fail "the .deb is not named orvane"
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "the .deb has version $(dpkg-deb -f "$deb" Version)"
dpkg-deb -c "$deb" | awk '{ print $NF }' >"$work/deb.list"
for f in "${installed[@]}" share/lintian/overrides/orvane; do
    grep -qxF "./usr/$f" "$work/deb.list" || fail "the .deb lacks /usr/$f"
done
# The library's packages, as Debian packages a library.
deb_has() {  # deb files...
    local package=$1
    shift
    dpkg-deb -c "$package" | awk '{ print $6 }' >"$work/list"
    for f in "$@"; do
        grep -qxF "./usr/$f" "$work/list" || fail "$(basename "$package") lacks /usr/$f"
    done
}
deb_has "$libdeb" "${library[@]}" "$libdir/liborvane.so.$version"
deb_has "$devdeb" "${development[@]}"
deb_has "$pydeb" "${python_files[@]}"
[[ "$(dpkg-deb -f "$pydeb" Architecture)" == all ]] || fail "python3-orvane is not Architecture: all"
[[ "$(dpkg-deb -f "$pydeb" Depends)" == *"liborvane$soversion (= $version)"* ]] ||
    fail "python3-orvane does not depend on liborvane$soversion (= $version)"
dpkg-deb -c "$libdeb" | awk '{ print $6 }' >"$work/list"
! grep -qE 'liborvane\.(so|a)$' "$work/list" || fail "liborvane$soversion holds the .so link or the .a"
[[ "$(dpkg-deb -f "$devdeb" Depends)" == *"liborvane$soversion (= $version)"* ]] ||
    fail "liborvane-dev does not depend on liborvane$soversion (= $version)"
# The guide is the library's: in liborvane-dev beside the header it links to, not in orvane.
! grep -q 'library' "$work/deb.list" || fail "the orvane .deb carries the library's guide or examples"
# orvane.pc as Debian's own read: plain /usr paths, which pkg-config knows as the system's.
dpkg-deb --fsys-tarfile "$devdeb" | tar xO "./usr/$libdir/pkgconfig/orvane.pc" >"$work/deb.pc"
grep -qx 'prefix=/usr' "$work/deb.pc" || fail "liborvane-dev's orvane.pc: $(cat "$work/deb.pc")"
! grep -q 'pcfiledir' "$work/deb.pc" || fail "liborvane-dev's orvane.pc finds its prefix from where it lies"
dpkg-deb --ctrl-tarfile "$libdeb" | tar t >"$work/control.list"
for f in shlibs symbols triggers; do
    grep -qxF "./$f" "$work/control.list" || fail "liborvane$soversion has no $f control file"
done
! grep -qE '^\./(postinst|postrm)$' "$work/control.list" || fail "liborvane$soversion has maintainer scripts (the trigger runs ldconfig)"
[[ "$(dpkg-deb --ctrl-tarfile "$libdeb" | tar xO ./shlibs)" == "liborvane $soversion liborvane$soversion (>= $version)" ]] ||
    fail "liborvane$soversion's shlibs: $(dpkg-deb --ctrl-tarfile "$libdeb" | tar xO ./shlibs)"
grep -qxF 'activate-noawait ldconfig' <(dpkg-deb --ctrl-tarfile "$libdeb" | tar xO ./triggers) ||
    fail "liborvane$soversion does not activate the ldconfig trigger"

tar tzf "$tgz" >"$work/tgz.list"
for f in "${installed[@]}" "${library[@]}" "${development[@]}" "${python_files[@]}"; do
    grep -qxF "orvane-$version-Linux/$f" "$work/tgz.list" || fail "the .tar.gz lacks $f"
done
! grep -q lintian "$work/tgz.list" || fail "the .tar.gz carries the .deb's lintian override"

echo "-- lintian on the four .debs (fails on any error or warning)"
# Every tag is shown: overridden ones (O:) with the override's reason, and info
# tags. lintian's own --fail-on counts overridden tags once --show-overrides is
# given, so the verdict is read from the tags it prints: any E: or W: fails.
lintian_status=0
lintian --fail-on none --display-info --show-overrides "$deb" "$libdeb" "$devdeb" "$pydeb" >"$work/lintian.txt" 2>"$work/lintian.err" ||
    lintian_status=$?
cat "$work/lintian.txt"
grep -v 'running with root privileges is not recommended' "$work/lintian.err" >&2 || true
((lintian_status == 0)) || fail "lintian itself failed (status $lintian_status)"
! grep -qE '^[EW]: ' "$work/lintian.txt" || fail "lintian reports errors or warnings on the .debs"
echo "   lintian: $(grep -c '^[EW]:' "$work/lintian.txt") errors or warnings," \
    "$(grep -c '^I:' "$work/lintian.txt") info tags, $(grep -c '^O:' "$work/lintian.txt") overridden"

# What the .deb installs runs, is stripped, its page renders, and its bash
# completion completes.
mkdir -p "$work/deb"
dpkg-deb -x "$deb" "$work/deb"
status=0
"$work/deb/usr/bin/orvane" >/dev/null || status=$?
((status == 255)) || fail "the packaged orvane without arguments gave status $status"
check_stripped "$work/deb/usr/bin/orvane"
man -l "$work/deb/usr/share/man/man1/orvane.1.gz" >/dev/null 2>&1 || fail "the packaged page does not render"
echo "-- the packaged bash completion, in bash"
bash "$root/tests/completion/completion_test.sh" "$work/deb/usr/share/bash-completion/completions/orvane" ||
    fail "the packaged bash completion does not complete as it should"
echo "-- the packaged vim compiler plugin, in vim's quickfix list"
bash "$root/tests/editors/quickfix_test.sh" "$work/deb/usr/bin" "$work/deb/usr/share/vim/vimfiles" \
    "$root/tests/editors/places.txt" || fail "the packaged vim compiler plugin does not read the explanations"
echo "-- the library's consumers against the unpacked .debs"
mkdir -p "$work/debs"
for package in "$deb" "$libdeb" "$devdeb"; do dpkg-deb -x "$package" "$work/debs"; done
check_stripped "$work/debs/usr/$libdir/liborvane.so.$soversion"
check_exports "$work/debs/usr/$libdir/liborvane.so.$soversion"
bash "$root/tests/consumers/run.sh" "$work/debs/usr" "$work/consumers-deb" || fail "a consumer of the unpacked .debs failed"
echo "-- the guide's examples, as liborvane-dev installs them, against the unpacked .debs"
bash "$root/tests/docs/library_examples.sh" "$root" "$work/debs/usr" "$work/examples-deb" ||
    fail "an example of the library's guide failed against the unpacked .debs"
echo "   $(basename "$deb"): $(wc -l <"$work/deb.list") entries; $(basename "$tgz"): $(wc -l <"$work/tgz.list") entries"

echo "-- python3-orvane: apt-get install with liborvane1, the module's tests and its guide's example"
# One run at a time on a machine: the packages are the system's while the tests run.
exec 9>"${TMPDIR:-/tmp}/orvane-python3-deb.lock"
flock -w 600 9 || fail "another run holds ${TMPDIR:-/tmp}/orvane-python3-deb.lock"
had=()
for package in python3-orvane "liborvane$soversion"; do
    dpkg -s "$package" >/dev/null 2>&1 && had+=("$package")
done
remove_installed() {
    local package
    for package in python3-orvane "liborvane$soversion"; do
        [[ " ${had[*]} " == *" $package "* ]] ||
            DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=120 "$package" >/dev/null || true
    done
    rm -rf "$work"
}
trap remove_installed EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=120 "$root/$pydeb" "$root/$libdeb" \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install of python3-orvane and liborvane$soversion failed"; }
# The system's python3 as a station runs it, in a directory outside the source,
# with the command of the unpacked .deb for the outputs to compare with.
mkdir -p "$work/python"
cp -r python/tests "$work/python/tests"
# A clean environment: no PYTHONPATH, no LD_LIBRARY_PATH, nothing of a build.
clean=(env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$work" PYTHONDONTWRITEBYTECODE=1)
module=$(cd "$work/python" && "${clean[@]}" /usr/bin/python3 -I -c 'import orvane; print(orvane.__file__)')
[[ "$module" == /usr/lib/python3/dist-packages/orvane/__init__.py ]] || fail "python3 imports orvane from $module"
(cd "$work/python/tests" && "${clean[@]}" ORVANE_COMMAND="$work/deb/usr/bin/orvane" \
    ORVANE_PLACES_TABLE="$root/tests/editors/places.txt" /usr/bin/python3 -m unittest -v 2>&1) >"$work/python.log" ||
    { cat "$work/python.log"; fail "the module's tests fail against the installed python3-orvane"; }
# The replay of the e2e table needs the rows a test build keeps (ctest's
# Python.e2e_rows runs it); every other test must run here.
! grep ' \.\.\. skipped' "$work/python.log" | grep -v '^test_every_plain_conversion_of_the_table ' ||
    { cat "$work/python.log"; fail "a test of the module was skipped"; }
echo "   $(tail -n 3 "$work/python.log" | tr '\n' ' ')"
# The installed module's types, through its py.typed, as a user's checker reads them.
(cd "$work/python" && "${clean[@]}" /usr/bin/python3 "$work/python/tests/typing_check.py" /usr/share/doc/python3-orvane/station.py) ||
    fail "mypy --strict finds faults in the installed module or its guide's example"
(cd "$work" && "${clean[@]}" bash "$root/tests/docs/python_example.sh" "$root" /usr/share/doc/python3-orvane /usr/bin/python3 \
    "$work/deb/usr/bin/orvane" "$work/guide") || fail "the Python guide's example fails against the installed package"
