#!/usr/bin/env bash
# Runs the example of docs/python.md (station.py, in DOCDIR as the package
# installs it) with PYTHON and the orvane module it imports, and compares what
# it prints and the image it writes with the command's for the same settings
# (the board's: header ID 0xA5A5A5A5, 2 shift bytes of 0x00):
#   python_example.sh SOURCE_DIR DOCDIR PYTHON ORVANE WORK
set -euo pipefail
source_dir=$(cd "$1" && pwd)
docdir=$2
python=$3
orvane=$4
work=$5
fail() {
    echo "docs/python.md: $*" >&2
    exit 1
}
cmp -s "$source_dir/python/examples/station.py" "$docdir/station.py" ||
    fail "$docdir/station.py is not python/examples/station.py"
rm -rf "$work" && mkdir -p "$work"
cd "$work"
cp "$source_dir/examples/library/cfg.txt" cfg.txt
"$orvane" -if cfg.txt -ob autoload.bin -off 2 -fdb 0x00 >/dev/null
sed 's/0x9ABCDEF0/0x00000001/' cfg.txt >changed.txt
"$orvane" -if changed.txt -ob expected.bin -off 2 -fdb 0x00 >/dev/null
"$python" -c 'import orvane; print(orvane.__file__)' >module.txt || fail "$python cannot import orvane"
"$python" "$docdir/station.py" autoload.bin 0x20 0x1 new.bin >station.out 2>station.err ||
    { cat station.err >&2; fail "station.py failed"; }
[[ ! -s station.err ]] || { cat station.err >&2; fail "station.py wrote to standard error"; }
cmp -s station.out "$source_dir/python/examples/station.out" ||
    { diff "$source_dir/python/examples/station.out" station.out >&2; fail "station.py printed something else"; }
cmp -s new.bin expected.bin || fail "station.py: new.bin is not the command's image of the changed text"
echo "docs/python.md: station.py ($(cat module.txt)) agrees with the command"
