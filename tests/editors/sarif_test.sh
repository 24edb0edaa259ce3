#!/usr/bin/env bash
# -explain=sarif on every row of the places table and on the explanations
# that name no place: each log must be valid SARIF 2.1.0 and carry the text
# explanations of the same run in the same places; standard output and the
# exit status must be those of the run without it. Exits 77 (skipped) without
# the schema or python3-jsonschema.
#   tests/editors/sarif_test.sh COMMAND_DIR TABLE SCHEMA
set -euo pipefail
command_dir=$(realpath "$1")
table=$(realpath "$2")
schema=$3
here=$(dirname "$(realpath "$0")")
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3  # Debian's, with python3-jsonschema
# Without them the test is skipped (exit 77), unless ORVANE_NO_SKIP=1 (CI).
skip() {
    if [[ "${ORVANE_NO_SKIP:-}" == 1 ]]; then
        echo "FAIL: cannot run: $*" >&2
        exit 1
    fi
    echo "skipped: $*"
    exit 77
}
[[ -f "$schema" ]] || skip "no SARIF schema at '$schema' (.ci/steps/70-editors.sh fetches it)"
"$python" -c 'import jsonschema' 2>/dev/null || skip "$python has no jsonschema (apt-get install python3-jsonschema)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PATH="$command_dir:$PATH"

failures=0
cases=()
# CASE NAME ARGS...: runs the command plainly, with -explain and with
# -explain=sarif in $work/CASE (made beforehand, the input in it).
run_case() {
    local case=$1 name=$2
    shift 2
    local dir="$work/$case"
    printf '%s' "$name" >"$dir/name"
    (cd "$dir" && {
        status=0
        orvane -check "$@" >plain.out 2>/dev/null || status=$?
        echo "$status" >plain.status
        status=0
        orvane -check -explain "$@" >/dev/null 2>text.err || true
        orvane -check -explain=sarif "$@" >sarif.out 2>sarif.err || status=$?
        echo "$status" >sarif.status
    })
    if ! cmp -s "$dir/plain.out" "$dir/sarif.out" || ! cmp -s "$dir/plain.status" "$dir/sarif.status"; then
        echo "FAIL: standard output or exit status changed by -explain=sarif: $(cat "$dir/row")" >&2
        failures=$((failures + 1))
    fi
    cases+=("$dir")
}

rows=0
while IFS= read -r row; do
    [[ -z "$row" || "$row" == \#* ]] && continue
    rows=$((rows + 1))
    mkdir "$work/$rows"
    text=${row#* }
    printf '%b' "${text#* }" >"$work/$rows/cfg.txt"
    printf '%s\n' "$row" >"$work/$rows/row"
    printf 'cfg.txt relative\n' >"$work/$rows/uri"
    run_case "$rows" cfg.txt -if cfg.txt
done <"$table"

# CASE DESCRIPTION FILE BYTES: a case of its own.
extra() {
    mkdir -p "$work/$1"
    printf '%s\n' "$2" >"$work/$1/row"
    printf '%b' "$4" >"$work/$1/$3"
}
extra crlf "CR LF line ends: the byte of the file counts the CRs" cfg.txt '{0x1,[0x2]},\r\n{0x3,[0x4]},\r\n'
run_case crlf cfg.txt -if cfg.txt
extra wide "a character before the place" cfg.txt '{0x10,[0x1]}, # caf\xc3\xa9 \xe8\xa1\xa8\n{0x20,[\xc3\xa9]};\n'
run_case wide cfg.txt -if cfg.txt
extra encoded "a name to percent-encode" 'a b%é.txt' '{0x1,[0x2]},\n'
printf 'a%%20b%%25%%C3%%A9.txt relative\n' >"$work/encoded/uri"
run_case encoded 'a b%é.txt' -if 'a b%é.txt'
extra inside "an absolute name inside the working directory" cfg.txt '{0x1,[0x2]},\n'
printf 'cfg.txt relative\n' >"$work/inside/uri"
run_case inside "$work/inside/cfg.txt" -if "$work/inside/cfg.txt"
mkdir -p "$work/far"
printf '{0x1,[0x2]},\n' >"$work/far/cfg.txt"
extra outside "an absolute name outside the working directory" .keep ''
printf 'file://%s absolute\n' "$work/far/cfg.txt" >"$work/outside/uri"
run_case outside "$work/far/cfg.txt" -if "$work/far/cfg.txt"
extra header "an image whose header is wrong (the input as a whole)" bad.bin '\x01\x02\x03\x04\x05\x06\x07\x08'
run_case header bad.bin -ib bad.bin
extra unaligned "an image not a multiple of 8 (a byte of the image)" odd.bin '\xa5\xa5\xa5\xa5\x10\x00\x00\x00\x01'
run_case unaligned odd.bin -ib odd.bin
extra words "arguments that are no option words (no place at all)" cfg.txt '{0x1,[0x2]};\n'
run_case words cfg.txt -if cfg.txt -xyz -explain=sarf
extra missing "a file that is not there (another file)" .keep ''
run_case missing missing.txt -if missing.txt
extra clean "a text with nothing to explain: an empty log" cfg.txt '{0x1,[0x2]};\n'
run_case clean cfg.txt -if cfg.txt
extra repeats "a register written again: a warning, then a note that stands alone" cfg.txt \
    '{0x20,[0x1]},\n{0x20,[0x2]},\n{0x10,[0x1]},\n{0x10,[0x1]};\n'
run_case repeats cfg.txt -if cfg.txt
extra related "a refused text: the note after the error is its related location" cfg.txt '{0x10,0x20[0x1]};\n'
run_case related cfg.txt -if cfg.txt

"$python" "$here/sarif_check.py" "$schema" "${cases[@]}" || failures=$((failures + 1))
if ! grep -q '"results":\[\]' "$work/clean/sarif.err"; then
    echo "FAIL: a clean text gives results: $(cat "$work/clean/sarif.err")" >&2
    failures=$((failures + 1))
fi
# LEVEL:RELATED-COUNT of each result.
shape() {
    "$python" -c 'import json, sys
for r in json.load(open(sys.argv[1]))["runs"][0]["results"]:
    print(r["level"] + ":" + str(len(r.get("relatedLocations", []))))' "$1" | tr '\n' ' '
}
for expected in "repeats:warning:0 note:0 " "related:error:1 "; do
    case=${expected%%:*}
    if [[ "$(shape "$work/$case/sarif.err")" != "${expected#*:}" ]]; then
        echo "FAIL: results of $case: $(shape "$work/$case/sarif.err"), expected ${expected#*:}" >&2
        failures=$((failures + 1))
    fi
done
if ! grep -q "did you mean '-explain=sarif'" "$work/words/text.err"; then
    echo "FAIL: -explain=sarf is not taken for -explain=sarif: $(cat "$work/words/text.err")" >&2
    failures=$((failures + 1))
fi
if ((failures)); then
    echo "$failures failures in $rows rows and the cases of their own" >&2
    exit 1
fi
echo "sarif: all $rows rows and ${#cases[@]} logs in all"
