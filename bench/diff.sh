#!/usr/bin/env bash
# A diff of two max-size inputs against a conversion of the same kind, in
# instructions (callgrind): an image against an image and a text against a
# text, each the same, with 64 values changed in place, and with 64 entries
# removed and 64 others added at scattered places. One line per case, with the
# ratio to the conversion (a review of at most 64 entries should cost at most
# twice a conversion).
#
#   bench/diff.sh [BUILD_DIR]     (default: build; needs BUILD_DIR/src/orvane)
set -euo pipefail

build=${1:-build}
orvane=$(realpath "$build/src/orvane")
[[ -x "$orvane" ]] || { echo "no $orvane: build first" >&2; exit 1; }
for tool in valgrind perl; do
    command -v "$tool" >/dev/null || { echo "bench/diff.sh needs $tool (apt-get install $tool)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The inputs of bench/process.sh (731 dump lines with CR LF padded to 20480
# bytes; an image of a header ID, 2559 entries and the end marker), each
# with one kind of change: MODE 0 none, 1 every 11th (text) or 40th (image)
# value changed, 2 as many entries removed and as many new ones added
# between them.
text() {
    perl -e 'my $mode = shift; my $added = 0;
             for $k (0..729) {
                 my $v = 0xFFFFFF00 - $k;
                 if ($mode == 1 && $k % 11 == 5 && $k < 11 * 64) { $v ^= 0x00010000 }
                 if ($mode == 2 && $k % 11 == 2 && $k < 11 * 64) { next }
                 if ($mode == 2 && $k % 11 == 8 && $k < 11 * 64) { printf "{0x%08X,[0x%08X]},\r\n", 0x40000000 + $k, $k }
                 printf "{0x%08X,[0x%08X]},\r\n", $k, $v }
             print "{0x000002DA,[0x00000000]};", " " x 12, "\r\n"' "$1"
}
image() {
    perl -e 'my $mode = shift; print pack("V", 0xA5A5A5A5);
             for $k (0..2558) {
                 my $v = 0xFFFFF600 + $k;
                 if ($mode == 1 && $k % 40 == 17) { $v ^= 0x00010000 }
                 if ($mode == 2 && $k % 40 == 7) { next }
                 if ($mode == 2 && $k % 40 == 27) { print pack("VV", 0x40000000 + $k, $k) }
                 print pack("VV", $k, $v) }
             print pack("V", 0xFFFFFFFF)' "$1"
}
for mode in 0 1 2; do
    text $mode > "text$mode.txt"
    image $mode > "image$mode.bin"
done
for f in text0.txt text1.txt text2.txt image0.bin image1.bin image2.bin; do
    [[ $(stat -c %s "$f") == 20480 ]] || { echo "$f is not of the largest size" >&2; exit 1; }
done

instructions() {
    valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$@" >/dev/null 2>callgrind.log || true
    awk '/^(summary|totals):/ { print $2; exit }' callgrind.out
}

to_image=$(instructions "$orvane" -if text0.txt -ob out.bin)
to_text=$(instructions "$orvane" -ib image0.bin -of dump.txt)
printf '%-26s %10d\n' "conversion text-to-image" "$to_image" "conversion image-to-text" "$to_text"

case_line() {
    local label=$1 conversion=$2 count
    shift 2
    count=$(instructions "$orvane" "$@")
    printf '%-26s %10d   ratio %.2f   (%s)\n' "$label" "$count" "$(perl -e "print $count / $conversion")" \
        "$("$orvane" "$@" | tail -n 1)"
}
case_line "text same" "$to_image" -if text0.txt -diff text0.txt
case_line "text 64 changed" "$to_image" -if text1.txt -diff text0.txt
case_line "text 64 removed, 64 added" "$to_image" -if text2.txt -diff text0.txt
case_line "image same" "$to_text" -ib image0.bin -diff image0.bin
case_line "image 64 changed" "$to_text" -ib image1.bin -diff image0.bin
case_line "image 64 removed, 64 added" "$to_text" -ib image2.bin -diff image0.bin
