#!/usr/bin/env bash
# The places table read back through vim's quickfix list: each text's first
# explanation must land on the row's file, line and column with vim's default
# 'errorformat', and of the row's type too under :compiler orvane, whose :make
# must leave the directory as it was (only the text in it).
#   tests/editors/quickfix_test.sh COMMAND_DIR PLUGIN_DIR TABLE
set -euo pipefail
command_dir=$(realpath "$1")
plugin=$(realpath "$2")
table=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PATH="$command_dir:$PATH"

failures=0
rows=0
while IFS= read -r row; do
    [[ -z "$row" || "$row" == \#* ]] && continue
    rows=$((rows + 1))
    place=${row%% *}
    rest=${row#* }
    type=${rest%% *}
    text=${rest#* }
    dir="$work/$rows"
    mkdir "$dir"
    printf '%b' "$text" >"$dir/cfg.txt"
    (cd "$dir" && orvane -check -explain -if cfg.txt >/dev/null 2>"$work/$rows.err") || true
    (cd "$dir" && vim -es -N -u NONE -i NONE \
        --cmd "let g:errors='$work/$rows.err' | let g:plugin='$plugin' | let g:result='$work/$rows.out'" \
        -S "$here/quickfix.vim" </dev/null >/dev/null 2>&1) || true
    want=$(printf 'default cfg.txt:%s:\nplugin cfg.txt:%s:%s' "$place" "$place" "$type")
    got=$(cat "$work/$rows.out" 2>/dev/null || echo "vim wrote nothing")
    if [[ "$got" != "$want" ]]; then
        echo "FAIL: $text" >&2
        echo "  expected: ${want//$'\n'/ | }" >&2
        echo "  got:      ${got//$'\n'/ | }" >&2
        failures=$((failures + 1))
    fi
    left=$(cd "$dir" && ls -A)
    if [[ "$left" != "cfg.txt" ]]; then
        echo "FAIL: :make left more than the text behind for $text: ${left//$'\n'/ }" >&2
        failures=$((failures + 1))
    fi
done <"$table"

if ((rows == 0)); then
    echo "FAIL: no rows in $table" >&2
    exit 1
fi
if ((failures)); then
    echo "$failures of $rows rows failed" >&2
    exit 1
fi
echo "vim quickfix: all $rows rows land where the fix goes"
