#!/usr/bin/env bash
# The bash completion, run by bash itself: sources the completion file in a
# plain bash, finds the function that `complete` registered for orvane, and asks
# it for the words of a command line as bash does on TAB (COMP_WORDS,
# COMP_CWORD, COMP_LINE, COMP_POINT), in a scratch directory of known files.
#   tests/completion/completion_test.sh FILE    (FILE: the completion to test)
set -euo pipefail
completion=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch cfg.txt autoload.bin "my image.bin"
mkdir sub

# shellcheck disable=SC1090
source "$completion"
registered=$(complete -p orvane) || { echo "FAIL: $completion registers no completion for orvane" >&2; exit 1; }
function=$(sed -n 's/.*-F \([^ ]*\) .*/\1/p' <<<"$registered")
[[ -n "$function" ]] || { echo "FAIL: no completion function in: $registered" >&2; exit 1; }

failures=0
# check LINE EXPECTED...: the candidates for the last word of LINE (empty after
# a trailing blank), compared as sorted lists.
check() {
    local line=$1
    shift
    local -a words
    read -r -a words <<<"$line"
    [[ $line == *" " ]] && words+=("")
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    if ! "$function" orvane "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]:-}"; then
        echo "FAIL: the completion function gave a non-zero status for '$line'" >&2
        failures=$((failures + 1))
    fi
    local got want
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
    want=$(printf '%s\n' "$@" | sort)
    if [[ "$got" != "$want" ]]; then
        echo "FAIL: '$line' completes to [${got//$'\n'/|}], expected [${want//$'\n'/|}]" >&2
        failures=$((failures + 1))
    fi
}

options=(-if -ib -ob -of -chd -off -fdb -ih -is -oh -os -base -rlen -diff -explain -explain=sarif -check)
check "orvane " "${options[@]}"
check "orvane -" "${options[@]}"
check "orvane -o" -ob -of -off -oh -os
check "orvane -c" -chd -check
check "orvane -if cfg.txt -e" -explain -explain=sarif
check "orvane -if cfg.txt -d" -diff
check "orvane -if cfg.txt -diff a" autoload.bin
check "orvane -if cfg.txt -of" -of -off
check "orvane -ib autoload.bin -" "${options[@]}"
# File names after each option that takes one, directories too.
check "orvane -if " autoload.bin cfg.txt "my image.bin" sub
check "orvane -if c" cfg.txt
check "orvane -ib a" autoload.bin
check "orvane -ib my" "my image.bin"
check "orvane -if cfg.txt -ob " autoload.bin cfg.txt "my image.bin" sub
check "orvane -ib autoload.bin -of s" sub
check "orvane -ih a" autoload.bin
check "orvane -if cfg.txt -os my" "my image.bin"
check "orvane -if x"
# Values: the known header IDs after -chd, nothing after -off, -fdb, -base and -rlen.
check "orvane -if cfg.txt -chd " 0xA5A5A5A5 0x0000AA55
check "orvane -if cfg.txt -chd 0x0" 0x0000AA55
check "orvane -if cfg.txt -off "
check "orvane -if cfg.txt -fdb 0"
check "orvane -if cfg.txt -oh x.hex -rlen "

if ((failures)); then
    echo "$failures completion checks failed" >&2
    exit 1
fi
echo "bash completion: all checks pass ($completion)"
