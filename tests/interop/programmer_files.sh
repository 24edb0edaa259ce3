#!/usr/bin/env bash
# Programmer files against independent converters, both ways: binutils'
# objcopy, the srecord package's srec_cat and Python's intelhex read what
# orvane writes (-oh, -os) back to the image, and orvane reads what each of
# them writes from that image (-ih, -is) back to the same image.
#   programmer_files.sh ORVANE SCRATCH
# Exits 77 (skipped) when a converter is missing, unless ORVANE_INTEROP_REQUIRED=1.
#
# The images are compiled with four shift bytes of 0xA5 before the default
# header ID, so that a dump read with -off 0 shows every byte, the end marker
# included: the dumps of two images are equal exactly when the images are.
set -euo pipefail
orvane=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$2
python=/usr/bin/python3  # Debian's, where python3-intelhex is

missing=()
command -v objcopy >/dev/null || missing+=(binutils)
command -v srec_cat >/dev/null || missing+=(srecord)
{ [[ -x $python ]] && "$python" -c 'import intelhex' 2>/dev/null; } || missing+=(python3-intelhex)
if ((${#missing[@]})); then
    echo "programmer files: skipped, missing ${missing[*]}" >&2
    [[ ${ORVANE_INTEROP_REQUIRED:-0} == 1 ]] && exit 1
    exit 77
fi

rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch"
failures=0
checks=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
quiet() { "$@" >/dev/null 2>&1; }

# Two images: a small table of wide words, and one of 1700 entries (13612
# bytes) from a text near the 20480-byte limit.
printf '{0x10,[0x12345678]},\n{0x20,[0x9ABCDEF0]},\n{0xFFFFFFFE,[0xFF]};\n' >small.txt
awk 'BEGIN { for (k = 0; k < 1700; k++) printf "{%d,[%d]}%s", k * 7919 % 1000, k * 31 % 997, k == 1699 ? ";" : "," }' \
    >large.txt
images=()
for name in small large; do
    quiet "$orvane" -if "$name.txt" -ob "$name.bin" -off 4 -fdb 0xA5 || fail "compiling $name.txt"
    quiet "$orvane" -ib "$name.bin" -of "$name.dump" || fail "dumping $name.bin"
    images+=("$name")
done

# Reads FILE with orvane (-ih or -is) at BASE and compares its dump with the image's.
read_back() {
    local option=$1 file=$2 base=$3 image=$4 what=$5
    checks=$((checks + 1))
    if ! quiet "$orvane" "$option" "$file" -base "$base" -of got.dump; then
        fail "orvane $option reads $what"
        return
    fi
    cmp -s got.dump "$image.dump" || fail "orvane $option reads $what to another image"
}

# Compares the bytes a converter wrote with the image.
same_bytes() {
    checks=$((checks + 1))
    cmp -s "$1" "$2.bin" || fail "$3 gives other bytes"
}

for image in "${images[@]}"; do
    size=$(wc -c <"$image.bin")
    top=$(printf '0x%X' $((0x100000000 - size)))
    for base in 0 0xFFF0 0x08000000 "$top"; do
        for length in 16 32 250; do
            tag="$image at $base, $length a record"
            # orvane writes, the others read.
            quiet "$orvane" -if "$image.txt" -off 4 -fdb 0xA5 -oh w.hex -base "$base" -rlen "$length" ||
                fail "orvane -oh: $tag"
            quiet "$orvane" -if "$image.txt" -off 4 -fdb 0xA5 -os w.s19 -base "$base" -rlen "$length" ||
                fail "orvane -os: $tag"
            quiet objcopy -I ihex -O binary w.hex o.bin || fail "objcopy fails: $tag"
            same_bytes o.bin "$image" "objcopy -I ihex: $tag"
            quiet objcopy -I srec -O binary w.s19 o.bin || fail "objcopy fails: $tag"
            same_bytes o.bin "$image" "objcopy -I srec: $tag"
            quiet srec_cat w.hex -Intel -offset -"$base" -o s.bin -Binary || fail "srec_cat fails: $tag"
            same_bytes s.bin "$image" "srec_cat -Intel: $tag"
            quiet srec_cat w.s19 -Motorola -offset -"$base" -o s.bin -Binary || fail "srec_cat fails: $tag"
            same_bytes s.bin "$image" "srec_cat -Motorola: $tag"
            "$python" -c 'import sys
from intelhex import IntelHex
sys.stdout.buffer.write(IntelHex(sys.argv[1]).tobinstr())' w.hex >p.bin || fail "intelhex reads w.hex: $tag"
            same_bytes p.bin "$image" "intelhex: $tag"
            # Round trip within orvane.
            read_back -ih w.hex "$base" "$image" "its own Intel HEX: $tag"
            read_back -is w.s19 "$base" "$image" "its own S-record: $tag"
        done
        # The others write, orvane reads.
        tag="$image at $base"
        quiet objcopy -I binary -O ihex --change-addresses "$base" "$image.bin" o.hex || fail "objcopy fails: $tag"
        read_back -ih o.hex "$base" "$image" "objcopy's Intel HEX: $tag"
        quiet objcopy -I binary -O srec --change-addresses "$base" "$image.bin" o.s19 || fail "objcopy fails: $tag"
        read_back -is o.s19 "$base" "$image" "objcopy's S-record: $tag"
        quiet srec_cat "$image.bin" -Binary -offset "$base" -o s.hex -Intel || fail "srec_cat fails: $tag"
        read_back -ih s.hex "$base" "$image" "srec_cat's Intel HEX: $tag"
        quiet srec_cat "$image.bin" -Binary -offset "$base" -o s.s19 -Motorola || fail "srec_cat fails: $tag"
        read_back -is s.s19 "$base" "$image" "srec_cat's S-record: $tag"
        "$python" -c 'import sys
from intelhex import IntelHex
hex = IntelHex()
hex.frombytes(open(sys.argv[1], "rb").read(), offset=int(sys.argv[2], 0))
hex.write_hex_file(sys.argv[3])' "$image.bin" "$base" p.hex || fail "intelhex writes: $tag"
        read_back -ih p.hex "$base" "$image" "intelhex's Intel HEX: $tag"
    done
done

if ((failures)); then
    echo "programmer files: $failures of $checks checks failed" >&2
    exit 1
fi
echo "programmer files: $checks checks against objcopy, srec_cat and intelhex pass"
