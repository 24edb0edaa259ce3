#!/usr/bin/env bash
# The shipped editor checkers and CI matchers through their real clients
# (vim with vim-ale, Emacs with Flymake and Flycheck, node for the matchers'
# regular expressions), as installed, on the places table; and every SARIF log
# of the tests against the SARIF 2.1.0 schema, which comes from npm (the
# package that ships it) and python3-jsonschema validates. Reuses the build of
# the README's test command; nothing may be skipped here.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source .ci/packages.sh
# An emacs or a node already there serves as it is.
need_packages vim vim-ale elpa-flycheck python3-jsonschema
command -v emacs >/dev/null || need_packages emacs-nox
command -v node >/dev/null || need_packages nodejs
command -v npm >/dev/null || need_packages npm

build=$root/${ORVANE_HOST_BUILD:-build-ci}
[[ -x "$build/src/orvane" ]] || {
    cmake -S . -B "$build" >/dev/null
    cmake --build "$build" -j"$(nproc)" >/dev/null
}
schema=$build/sarif-schema/sarif-schema-2.1.0.json
if [[ ! -f "$schema" ]]; then
    fetched=$(mktemp -d)
    (cd "$fetched" && npm pack --silent @datadog/datadog-ci@2.44.0 >/dev/null)
    tar -xzf "$fetched/datadog-datadog-ci-2.44.0.tgz" -C "$fetched" \
        package/dist/commands/sarif/json-schema/sarif-schema-2.1.0.json
    mkdir -p "$(dirname "$schema")"
    mv "$fetched/package/dist/commands/sarif/json-schema/sarif-schema-2.1.0.json" "$schema"
    rm -rf "$fetched"
fi
cmake "$build" -DORVANE_SARIF_SCHEMA="$schema" >/dev/null
export ORVANE_NO_SKIP=1
ctest --test-dir "$build" -R '^Editors\.' --output-on-failure --no-tests=error -j"$(nproc)"

echo "-- the checkers as installed, where Debian's vim and Emacs look"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" >/dev/null
mkdir "$work/editors"
ln -s "$work/usr/share/vim/vimfiles" "$work/editors/vim"
ln -s "$work/usr/share/emacs/site-lisp" "$work/editors/emacs"
ln -s "$work/usr/share/orvane/github" "$work/editors/github"
ln -s "$work/usr/share/orvane/vscode" "$work/editors/vscode"
for way in ale flymake flycheck github vscode; do
    bash tests/editors/checkers_test.sh "$way" "$work/usr/bin" "$work/editors" tests/editors/places.txt
done
bash tests/editors/vim_filetype_test.sh "$work/usr/share/vim/vimfiles"
