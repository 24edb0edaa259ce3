#!/usr/bin/env bash
# Install and packages: `cmake --install` into a scratch prefix, `man -l` renders
# the installed page, and CPack's .deb and .tar.gz hold the binary, the manual and
# the guide, at the version the banner prints.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

missing=()
for pkg in cmake g++ ninja-build man-db dpkg-dev; do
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
# The version CPack was given, which must be the banner's.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[[ -n "$version" ]] || fail "no CPACK_PACKAGE_VERSION in $build/CPackConfig.cmake"

echo "-- cmake --install into a scratch prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/orvane share/man/man1/orvane.1 share/doc/orvane/README.md share/doc/orvane/config-text.md; do
    [[ -f "$prefix/$f" ]] || fail "cmake --install did not install $f"
done
# The installed command runs and prints the banner with the version.
status=0
"$prefix/bin/orvane" >"$work/usage.txt" || status=$?
((status == 255)) || fail "orvane without arguments gave status $status, 255 expected"
grep -qF "Orvane Version: [$version]" "$work/usage.txt" || fail "the banner does not print version $version"

echo "-- man -l renders the installed page"
MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/orvane.1" >"$work/man.txt" 2>"$work/man.err" ||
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
for f in ./usr/bin/orvane ./usr/share/man/man1/orvane.1 ./usr/share/doc/orvane/config-text.md; do
    grep -qxF "$f" "$work/deb.list" || fail "the .deb lacks $f"
done
tar tzf "$tgz" >"$work/tgz.list"
for f in bin/orvane share/man/man1/orvane.1 share/doc/orvane/config-text.md; do
    grep -qxF "orvane-$version-Linux/$f" "$work/tgz.list" || fail "the .tar.gz lacks $f"
done

# What the .deb installs runs, and its page renders.
mkdir -p "$work/deb"
dpkg-deb -x "$deb" "$work/deb"
status=0
"$work/deb/usr/bin/orvane" >/dev/null || status=$?
((status == 255)) || fail "the packaged orvane without arguments gave status $status"
man -l "$work/deb/usr/share/man/man1/orvane.1" >/dev/null 2>&1 || fail "the packaged page does not render"
echo "   $(basename "$deb"): $(wc -l <"$work/deb.list") entries; $(basename "$tgz"): $(wc -l <"$work/tgz.list") entries"
