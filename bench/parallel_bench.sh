#!/usr/bin/env bash
# The parallel PGN check (-j): selfplay-40k concatenated 16 times (950 MB)
# checked with -j1 and with -j<cores>, run after run in turn, then the same
# for a zstd copy of it; wall time, peak memory and the speed-up, and a
# table of how the speed-up grows with the workers. Every parallel run's
# output is compared with the -j1 run's, byte for byte.
#
#   bash bench/parallel_bench.sh [-b <build dir>] [-c <copies>] [-n <runs>]
#                                [-j <cores>] [-p <previous program>]
#
# Defaults: the build dir "build" beside the sources, 16 copies, 3 runs of
# each side, as many cores as this shell may use. With -p, the previous
# program (a build of the code before -j, say) is timed against -j1 on the
# plain file, run after run in turn: the single scan must be no slower.
# The files live in a scratch folder under /tmp, removed at the end (about
# 1.2 GB while it runs). Needs xz, zstd (Debian package zstd) and
# /usr/bin/time (Debian package time). Peak memory is the process's, its
# worker threads and their ring of pieces included.
set -eu

source "$(dirname "$0")/common.sh"
build=$root/build
copies=16
runs=3
cores=$(nproc)
previous=
while [ $# -gt 0 ]; do
    case "$1" in
        -b) build=$2; shift 2 ;;
        -c) copies=$2; shift 2 ;;
        -n) runs=$2; shift 2 ;;
        -j) cores=$2; shift 2 ;;
        -p) previous=$2; shift 2 ;;
        *) echo "usage: $0 [-b <build dir>] [-c <copies>] [-n <runs>] [-j <cores>] [-p <previous program>]" >&2
           exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
program=$build/chesscheck

needprogram "$program"
needpacked
needtools xz zstd /usr/bin/time

makescratch parallelbench
plain=$scratch/selfplay-x$copies.pgn
xz -dc "$packed" > "$scratch/one.pgn"
repeatfile "$scratch/one.pgn" "$copies" "$plain"
rm "$scratch/one.pgn"
zstd -q -T0 -c "$plain" > "$plain.zst"

# timed <label> <file> <command...>: one run under /usr/bin/time -v; sets
# seconds and peakkb, keeps the program's stderr in $scratch/<label>.err
# and checks it against the -j1 run's of the same file when there is one.
timed() {
    local label=$1 file=$2
    shift 2
    /usr/bin/time -v -o "$scratch/time.txt" "$@" "$file" -q > /dev/null 2> "$scratch/$label.err" < /dev/null || true
    readtime "$scratch/time.txt" %.2f
    local reference=$scratch/$(basename "$file").j1.err
    if [ "$label" = "$(basename "$file").j1" ]; then
        return
    fi
    if [ -f "$reference" ] && ! cmp -s "$reference" "$scratch/$label.err"; then
        echo "  OUTPUT DIFFERS: $label against -j1" >&2
        differs=1
    fi
}

differs=0
bytes=$(stat -c %s "$plain")
echo "selfplay-40k x $copies: $bytes bytes plain, $(stat -c %s "$plain.zst") bytes zstd; $cores cores"
echo
printf '%-12s %6s %10s %10s %10s %10s %9s\n' "file" "runs" "-j1 s" "-j$cores s" "speed-up" "-j1 KiB" "-j$cores KiB"
for file in "$plain" "$plain.zst"; do
    name=$(basename "$file")
    : > "$scratch/one.s"; : > "$scratch/many.s"; : > "$scratch/one.kb"; : > "$scratch/many.kb"
    for _ in $(seq "$runs"); do
        timed "$name.j1" "$file" "$program" -j1
        echo "$seconds" >> "$scratch/one.s"; echo "$peakkb" >> "$scratch/one.kb"
        timed "$name.j$cores" "$file" "$program" -j"$cores"
        echo "$seconds" >> "$scratch/many.s"; echo "$peakkb" >> "$scratch/many.kb"
    done
    one=$(median < "$scratch/one.s")
    many=$(median < "$scratch/many.s")
    printf '%-12s %6s %10s %10s %9.1fx %10s %9s\n' "${name##*.}" "$runs" "$one" "$many" \
        "$(awk -v a="$one" -v b="$many" 'BEGIN { print (b > 0 ? a / b : 0) }')" \
        "$(median < "$scratch/one.kb")" "$(median < "$scratch/many.kb")"
done
echo "  totals: $(totalsline "$scratch/$(basename "$plain").j1.err")"

echo
echo "speed-up against the workers, plain file, median of $runs runs:"
printf '%8s %8s %9s %10s\n' "workers" "wall s" "speed-up" "peak KiB"
base=
for j in 1 2 4 8 "$cores"; do
    [ "$j" -le "$cores" ] || continue
    : > "$scratch/scale.s"; : > "$scratch/scale.kb"
    for _ in $(seq "$runs"); do
        timed "$(basename "$plain").scale$j" "$plain" "$program" -j"$j"
        echo "$seconds" >> "$scratch/scale.s"; echo "$peakkb" >> "$scratch/scale.kb"
    done
    s=$(median < "$scratch/scale.s")
    base=${base:-$s}
    printf '%8s %8s %8.1fx %10s\n' "$j" "$s" "$(awk -v a="$base" -v b="$s" 'BEGIN { print (b > 0 ? a / b : 0) }')" \
        "$(median < "$scratch/scale.kb")"
    if [ "$j" = "$cores" ]; then break; fi
done

if [ -n "$previous" ]; then
    echo
    echo "the single scan against $previous, plain file, run after run in turn:"
    : > "$scratch/prev.s"; : > "$scratch/now.s"
    for _ in $(seq "$runs"); do
        timed previous "$plain" "$previous"
        echo "$seconds" >> "$scratch/prev.s"
        timed now "$plain" "$program" -j1
        echo "$seconds" >> "$scratch/now.s"
    done
    if ! cmp -s "$scratch/previous.err" "$scratch/now.err"; then
        echo "  OUTPUT DIFFERS: -j1 against the previous program" >&2
        differs=1
    fi
    p=$(median < "$scratch/prev.s")
    n=$(median < "$scratch/now.s")
    printf '  previous %s s, -j1 %s s, ratio %.3f\n' "$p" "$n" "$(awk -v a="$n" -v b="$p" 'BEGIN { print (b > 0 ? a / b : 0) }')"
fi

[ "$differs" -eq 0 ] && echo && echo "every parallel run printed what -j1 printed"
exit "$differs"
