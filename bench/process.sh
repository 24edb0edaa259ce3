#!/usr/bin/env bash
# Whole runs of the command on max-size inputs, in both directions, against the
# floor program (../shared/bench/floor.c beside the clone, built static as its
# own first line says: it reads the input in one call, writes a new file,
# renames it over the output and prints a line; nothing a converter can skip),
# measured side by side in one run: instructions (callgrind, repeatable on a
# noisy machine), paired wall-time medians, and peak resident memory. One line
# per figure, with the ratio to the floor. Without the floor's source, cp copying
# the same file stands in.
#
#   bench/process.sh [BUILD_DIR]     (default: build; needs BUILD_DIR/src/orvane)
#   ROUNDS=21 BATCH=50 FLOOR_SOURCE=../shared/bench/floor.c bench/process.sh build
set -euo pipefail

build=${1:-build}
rounds=${ROUNDS:-21}  # wall time: this many paired rounds ...
batch=${BATCH:-50}    # ... of this many runs of each command
orvane=$(realpath "$build/src/orvane")
floor_source=$(realpath -m "${FLOOR_SOURCE:-$(dirname "$0")/../../shared/bench/floor.c}")
[[ -x "$orvane" ]] || { echo "no $orvane: build first" >&2; exit 1; }

missing=()
command -v valgrind >/dev/null || missing+=(valgrind)
[[ -x /usr/bin/time ]] || missing+=(time)
command -v perl >/dev/null || missing+=(perl)
command -v bc >/dev/null || missing+=(bc)
if ((${#missing[@]})); then
    # Installing is the caller's choice, never a side effect of a benchmark.
    echo "bench/process.sh needs: ${missing[*]} (on Debian: apt-get install ${missing[*]})" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -f $floor_source ]] && gcc -O2 -static -o "$work/floor" "$floor_source" 2>/dev/null; then
    floor=("$work/floor") floor_name=floor
else
    echo "no floor program ($floor_source, or no static gcc): cp stands in" >&2
    floor=("$(command -v cp)") floor_name=cp
fi
cd "$work"

# The largest inputs loading accepts: 731 dump lines with CR LF padded with
# spaces to 20480 bytes, and an image of the header ID, 2559 entries and the
# end marker (20480 bytes).
perl -e 'for $k (0..729) { printf "{0x%08X,[0x%08X]},\r\n", $k, 0xFFFFFF00 - $k }
         print "{0x000002DA,[0x00000000]};", " " x 12, "\r\n"' > cfg.txt
perl -e 'print pack("V", 0xA5A5A5A5); for $k (0..2558) { print pack("VV", $k, 0xFFFFF600 + $k) }
         print pack("V", 0xFFFFFFFF)' > image.bin
[[ $(stat -c %s cfg.txt) == 20480 && $(stat -c %s image.bin) == 20480 ]]

to_image=("$orvane" -if cfg.txt -ob out.bin)
to_text=("$orvane" -ib image.bin -of dump.txt)
copy_text=("${floor[@]}" cfg.txt copy.txt)
copy_image=("${floor[@]}" image.bin copy.bin)
"${to_image[@]}" >/dev/null && "${to_text[@]}" >/dev/null  # both must succeed

instructions() {
    valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$@" >/dev/null 2>callgrind.log
    awk '/^(summary|totals):/ { print $2; exit }' callgrind.out
}

# Median seconds per run of `batch` runs, over `rounds` rounds in which the two
# commands alternate, so that both see the same machine load.
declare -a times_a times_b
paired_wall() {
    local -n a=$1 b=$2
    times_a=() times_b=()
    local r k start
    for ((r = 0; r < rounds; r++)); do
        start=$EPOCHREALTIME
        for ((k = 0; k < batch; k++)); do "${a[@]}" >/dev/null; done
        times_a+=("$(echo "($EPOCHREALTIME - $start) / $batch" | bc -l)")
        start=$EPOCHREALTIME
        for ((k = 0; k < batch; k++)); do "${b[@]}" >/dev/null; done
        times_b+=("$(echo "($EPOCHREALTIME - $start) / $batch" | bc -l)")
    done
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

peak_rss() {  # the largest of five runs, in KiB
    local k most=0 kib
    for ((k = 0; k < 5; k++)); do
        kib=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1)
        ((kib > most)) && most=$kib
    done
    echo "$most"
}

measure() {
    local label=$1 ours=$2 theirs=$3
    local -n o=$ours t=$theirs
    local io it
    io=$(instructions "${o[@]}")
    it=$(instructions "${t[@]}")
    printf '%-14s instructions  orvane %10d   %s %10d   ratio %.3f\n' "$label" "$io" "$floor_name" "$it" \
        "$(echo "$io / $it" | bc -l)"
    paired_wall "$ours" "$theirs"
    local wo wt
    wo=$(median "${times_a[@]}")
    wt=$(median "${times_b[@]}")
    printf '%-14s wall median   orvane %7.1f us   %s %7.1f us   ratio %.3f\n' "$label" \
        "$(echo "$wo * 1000000" | bc -l)" "$floor_name" "$(echo "$wt * 1000000" | bc -l)" "$(echo "$wo / $wt" | bc -l)"
    local ro rt
    ro=$(peak_rss "${o[@]}")
    rt=$(peak_rss "${t[@]}")
    printf '%-14s peak RSS      orvane %7d KiB  %s %7d KiB  ratio %.3f\n' "$label" "$ro" "$floor_name" "$rt" \
        "$(echo "$ro / $rt" | bc -l)"
}

measure text-to-image to_image copy_text
measure image-to-text to_text copy_image
