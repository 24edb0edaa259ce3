#!/usr/bin/env bash
# The vim filetype rule and syntax file as vim applies them: config text
# becomes orvane by what it holds (whatever its name, *.txt included), while
# a C table of hex words in .h, .c or .inc keeps vim's own filetype, and plain
# text stays text. In an orvane buffer the syntax names values, comments and
# the final ';'.
#   tests/editors/vim_filetype_test.sh PLUGIN_DIR
set -euo pipefail
plugin=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '# made by hand\n\n  {0x10,[0x20]},\n{1,[2]};\n' >cfg.txt
printf '{ 5,[0x1]};\n' >noname
printf '{0x10, 0x20},\n{0x30, 0x40},\n' >table.h
cp table.h table.c
cp table.h table.inc
printf 'hello {1}\n' >notes.txt
printf '#!/bin/sh\n{ 1; }\n' >script

failures=0
check() {  # FILE EXPECTED-FILETYPE
    vim -es -N -u NONE -i NONE --cmd "set runtimepath^=$plugin" --cmd 'filetype on' \
        -c "call writefile([&filetype], 'ft.out')" -c 'qall!' "$1" </dev/null >/dev/null 2>&1 || true
    local got
    got=$(cat ft.out 2>/dev/null || echo "vim wrote nothing")
    if [[ "$got" != "$2" ]]; then
        echo "FAIL: $1 is '$got', expected '$2'" >&2
        failures=$((failures + 1))
    fi
}
check cfg.txt orvane
check noname orvane
check table.h "$(vim -es -N -u NONE -i NONE --cmd 'filetype on' -c "call writefile([&filetype], 'ft.out')" -c 'qall!' table.h </dev/null >/dev/null 2>&1; cat ft.out)"
[[ "$(cat ft.out)" == orvane || -z "$(cat ft.out)" ]] && { echo "FAIL: vim has no filetype of its own for table.h" >&2; failures=$((failures + 1)); }
check table.c c
check table.inc "$(vim -es -N -u NONE -i NONE --cmd 'filetype on' -c "call writefile([&filetype], 'ft.out')" -c 'qall!' table.inc </dev/null >/dev/null 2>&1; cat ft.out)"
check notes.txt text
check script sh

# Line 3 "  {0x10,[0x20]}," and line 4 "{1,[2]};": a value, field 1, the ';', the comment on line 1.
vim -es -N -u NONE -i NONE --cmd "set runtimepath^=$plugin" --cmd 'filetype on' --cmd 'syntax on' \
    -c "call writefile(map([[1, 1], [3, 4], [3, 10], [4, 8]], 'synIDattr(synID(v:val[0], v:val[1], 1), \"name\")'), 'syn.out')" \
    -c 'qall!' cfg.txt </dev/null >/dev/null 2>&1 || true
want=$'orvaneComment\norvaneValue\norvaneValue\norvaneEnd'
if [[ "$(cat syn.out 2>/dev/null)" != "$want" ]]; then
    echo "FAIL: syntax names: $(tr '\n' ' ' <syn.out 2>/dev/null), expected ${want//$'\n'/ }" >&2
    failures=$((failures + 1))
fi
if ((failures)); then exit 1; fi
echo "vim filetype and syntax: config text is orvane, C tables and plain text keep theirs"
