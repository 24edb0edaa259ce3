#!/usr/bin/env bash
# The places table through one shipped checker, run by its real client: every
# explanation with a place that the command gives for a row must land on the
# same line and column in the client, of the same type, and nothing else may
# (the matchers take errors and warnings only, as their runners show them).
# Each row's first explanation is the table's place, so the table and the
# command agree too.
#   tests/editors/checkers_test.sh WAY COMMAND_DIR EDITORS_DIR TABLE
# WAY: ale (vim-ale), flymake, flycheck (Emacs), github, vscode (node).
set -euo pipefail
way=$1
command_dir=$(realpath "$2")
editors=$(realpath "$3")
table=$(realpath "$4")
here=$(dirname "$(realpath "$0")")

# Without its client the way is skipped (exit 77), unless ORVANE_NO_SKIP=1 (CI).
skip() {
    if [[ "${ORVANE_NO_SKIP:-}" == 1 ]]; then
        echo "FAIL: $way cannot run: $*" >&2
        exit 1
    fi
    echo "skipped: $*"
    exit 77
}
case "$way" in
    ale)
        command -v vim >/dev/null || skip "no vim"
        [[ "$(vim -es -N -u NONE -i NONE -c 'packadd ale' -c 'call writefile([exists("g:loaded_ale")], "/dev/stdout")' \
            -c 'qall!' </dev/null 2>/dev/null)" == 1 ]] || skip "no ALE for vim (apt-get install vim-ale)"
        ;;
    flymake) command -v emacs >/dev/null || skip "no emacs (apt-get install emacs-nox)" ;;
    flycheck)
        command -v emacs >/dev/null || skip "no emacs (apt-get install emacs-nox)"
        emacs --batch --eval "(require 'flycheck)" >/dev/null 2>&1 || skip "no Flycheck (apt-get install elpa-flycheck)"
        ;;
    github | vscode) command -v node >/dev/null || skip "no node (apt-get install nodejs)" ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PATH="$command_dir:$PATH"

# The rows, each in a directory of its own: cfg.txt, the explanations (err),
# the places in them (want) and the row itself (row).
rows=0
dirs=()
while IFS= read -r row; do
    [[ -z "$row" || "$row" == \#* ]] && continue
    rows=$((rows + 1))
    dir="$work/$rows"
    mkdir "$dir"
    text=${row#* }
    printf '%b' "${text#* }" >"$dir/cfg.txt"
    printf '%s\n' "$row" >"$dir/row"
    (cd "$dir" && orvane -check -explain -if cfg.txt >/dev/null 2>err) || true
    sed -nE 's/^cfg\.txt:([0-9]+):([0-9]+): (e)rror: .*|^cfg\.txt:([0-9]+):([0-9]+): (w)arning: .*|^cfg\.txt:([0-9]+):([0-9]+): (n)ote: .*/\1\4\7:\2\5\8:\3\6\9/p' \
        "$dir/err" >"$dir/want"
    dirs+=("$dir")
done <"$table"
if ((rows == 0)); then
    echo "FAIL: no rows in $table" >&2
    exit 1
fi

# Explanations about a file as a whole and about the command line, for the
# matchers: an image whose header is wrong, a text that is not there, an
# argument that is no option.
extra="$work/extra"
mkdir "$extra"
printf '\x01\x02\x03\x04' >"$extra/bad.bin"
printf '{0x1,[0x2]};\n' >"$extra/ok.txt"
(cd "$extra" && {
    orvane -check -explain -ib bad.bin >/dev/null 2>header.err || true
    orvane -check -explain -if missing.txt >/dev/null 2>missing.err || true
    orvane -check -explain -if ok.txt -xyz >/dev/null 2>word.err || true
})

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

compare() {  # DIR GOT-FILE [errors-and-warnings-only]
    local dir=$1 got=$2 want
    want=$(cat "$dir/want")
    [[ -n "${3:-}" ]] && want=$(grep -v ':n$' <<<"$want" || true)
    local row first
    row=$(cat "$dir/row")
    first="${row%% *}:$(cut -d' ' -f2 <<<"$row")"
    if [[ "$(head -n1 "$dir/want")" != "$first" ]]; then
        fail "the command's first explanation is not the table's place for: $row (got $(head -n1 "$dir/want"))"
    fi
    if [[ "$(sort <<<"$want")" != "$(sort "$got" 2>/dev/null)" ]]; then
        fail "$way for: $row"
        echo "  the command: $(sort <<<"$want" | tr '\n' ' ')" >&2
        echo "  $way:   $(sort "$got" 2>/dev/null | tr '\n' ' ')" >&2
    fi
}

case "$way" in
    ale)
        list=$(printf "'%s'," "${dirs[@]}")
        vim -es -N -u NONE -i NONE --cmd "let g:plugin='$editors/vim' | let g:dirs=[${list%,}]" \
            -S "$here/ale_checker.vim" </dev/null >/dev/null 2>&1 || true
        for dir in "${dirs[@]}"; do compare "$dir" "$dir/ale.out"; done
        ;;
    flymake | flycheck)
        ORVANE_ELISP="$editors/emacs" ORVANE_WAY=$way ORVANE_DIRS=$(printf '%s\n' "${dirs[@]}") \
            emacs --batch -l "$here/emacs_checkers.el" </dev/null >"$work/emacs.log" 2>&1 ||
            fail "emacs: $(tail -n 5 "$work/emacs.log")"
        for dir in "${dirs[@]}"; do compare "$dir" "$dir/$way.out"; done
        ;;
    github | vscode)
        matchers="$editors/github/orvane-matcher.json"
        [[ "$way" == vscode ]] && matchers="$editors/vscode/tasks.json"
        (cd "$work" && node "$here/matchers.js" "$matchers" */err extra/*.err) >"$work/taken" ||
            fail "$way: a line taken by two patterns"
        for dir in "${dirs[@]}"; do
            name=${dir#"$work"/}
            sed -n "s|^$name/err ||p" "$work/taken" >"$dir/$way.out"
            compare "$dir" "$dir/$way.out" errors-and-warnings-only
        done
        # The lines without a line number: the file as a whole, the command line.
        want_extra=$(printf 'extra/header.err bad.bin:-:e\nextra/missing.err missing.txt:-:e\n')
        [[ "$way" == github ]] && want_extra+=$'\n'"extra/word.err -:-:w"
        got_extra=$(grep '^extra/' "$work/taken" || true)
        if [[ "$got_extra" != "$want_extra" ]]; then
            fail "$way: lines without a line number: got '${got_extra//$'\n'/ | }', expected '${want_extra//$'\n'/ | }'"
        fi
        ;;
    *)
        echo "unknown way: $way" >&2
        exit 2
        ;;
esac

if ((failures)); then
    echo "$failures failures in $rows rows ($way)" >&2
    exit 1
fi
echo "$way: all $rows rows land where the command puts them"
