#!/usr/bin/env bash
# Install and packages: `cmake --install --strip` into a scratch prefix, `man -l`
# renders the installed page, and CPack's .deb and .tar.gz hold the binary
# (stripped, no .comment section), the gzipped manual, the guide, the copyright
# and changelog and the bash completion, at the version the banner prints. The
# .deb must pass lintian with no error and no warning, and the packaged bash
# completion is tried with bash itself.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

missing=()
for pkg in cmake g++ ninja-build man-db dpkg-dev lintian; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if ((${#missing[@]})); then
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

build=build-packaging
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$*" >&2
    exit 1
}

rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
# The version CPack was given, which must be the banner's and the changelog's.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[[ -n "$version" ]] || fail "no CPACK_PACKAGE_VERSION in $build/CPackConfig.cmake"
changelog_version=$(dpkg-parsechangelog -l packaging/changelog -S Version)
[[ "$changelog_version" == "$version" ]] ||
    fail "packaging/changelog starts at version $changelog_version, the package is $version: add an entry"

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
    share/vim/vimfiles/compiler/orvane.vim)

echo "-- cmake --install --strip into a scratch prefix"
prefix=$work/prefix
cmake --install "$build" --strip --prefix "$prefix" >/dev/null
for f in "${installed[@]}"; do
    [[ -f "$prefix/$f" ]] || fail "cmake --install did not install $f"
done
check_stripped "$prefix/bin/orvane"
# The installed command runs and prints the banner with the version.
status=0
"$prefix/bin/orvane" >"$work/usage.txt" || status=$?
((status == 255)) || fail "orvane without arguments gave status $status, 255 expected"
grep -qF "Orvane Version: [$version]" "$work/usage.txt" || fail "the banner does not print version $version"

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
grep -qF "orvane $version" "$work/man.txt" || fail "the rendered page does not name version $version"
echo "   $(wc -l <"$work/man.txt") lines"

echo "-- cpack: .deb and .tar.gz"
rm -rf "$build/packages"
(cd "$build" && cpack -G "DEB;TGZ" -B "$root/$build/packages" >/dev/null)
deb=$build/packages/orvane_${version}_$(dpkg --print-architecture).deb
tgz=$build/packages/orvane-$version-Linux.tar.gz
[[ -f "$deb" ]] || fail "cpack made no $deb"
[[ -f "$tgz" ]] || fail "cpack made no $tgz"

[[ "$(dpkg-deb -f "$deb" Package)" == orvane ]] || fail "the .deb is not named orvane"
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "the .deb has version $(dpkg-deb -f "$deb" Version)"
dpkg-deb -c "$deb" | awk '{ print $NF }' >"$work/deb.list"
for f in "${installed[@]}" share/lintian/overrides/orvane; do
    grep -qxF "./usr/$f" "$work/deb.list" || fail "the .deb lacks /usr/$f"
done
tar tzf "$tgz" >"$work/tgz.list"
for f in "${installed[@]}"; do
    grep -qxF "orvane-$version-Linux/$f" "$work/tgz.list" || fail "the .tar.gz lacks $f"
done
! grep -q lintian "$work/tgz.list" || fail "the .tar.gz carries the .deb's lintian override"

echo "-- lintian on the .deb (fails on any error or warning)"
# Every tag is shown: overridden ones (O:) with the override's reason, and info
# tags. lintian's own --fail-on counts overridden tags once --show-overrides is
# given, so the verdict is read from the tags it prints: any E: or W: fails.
lintian_status=0
lintian --fail-on none --display-info --show-overrides "$deb" >"$work/lintian.txt" 2>"$work/lintian.err" ||
    lintian_status=$?
cat "$work/lintian.txt"
grep -v 'running with root privileges is not recommended' "$work/lintian.err" >&2 || true
((lintian_status == 0)) || fail "lintian itself failed (status $lintian_status)"
! grep -qE '^[EW]: ' "$work/lintian.txt" || fail "lintian reports errors or warnings on $(basename "$deb")"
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
echo "   $(basename "$deb"): $(wc -l <"$work/deb.list") entries; $(basename "$tgz"): $(wc -l <"$work/tgz.list") entries"
