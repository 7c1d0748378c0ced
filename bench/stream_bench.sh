#!/usr/bin/env bash
# The PGN check on streams: 75 copies of selfplay-40k (4.4 GB) through a
# pipe into "chesscheck /dev/stdin -q", with its totals line, wall time and
# peak memory; then, side by side, the plain selfplay file, its one-game-a-
# line version (bench/oneline.sh), a zstd copy and the shared xz file.
#
#   bash bench/stream_bench.sh [-b <build dir>] [-c <copies>] [-n <runs>]
#
# Defaults: the build dir "build" beside the sources (chesscheck must be
# built there), 75 copies, 3 runs of each side-by-side file (the median wall
# time and peak memory count). The collection is decompressed once into a
# scratch folder under /tmp; the copies are only ever a pipe, never one file
# on disk. The scratch folder is removed at the end. Needs xz, zstd
# (Debian package zstd), python3 and /usr/bin/time (Debian package time).
set -eu

source "$(dirname "$0")/common.sh"
build=$root/build
copies=75
runs=3
games=39967
plies=3793864
while [ $# -gt 0 ]; do
    case "$1" in
        -b) build=$2; shift 2 ;;
        -c) copies=$2; shift 2 ;;
        -n) runs=$2; shift 2 ;;
        *) echo "usage: $0 [-b <build dir>] [-c <copies>] [-n <runs>]" >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
program=$build/chesscheck

needprogram "$program"
needpacked
needtools xz zstd python3 /usr/bin/time

makescratch streambench
plain=$scratch/selfplay-40k.pgn
xz -dc "$packed" > "$plain"
bash "$here/oneline.sh" "$plain" "$scratch/selfplay-40k-oneline.pgn"
zstd -q -c "$plain" > "$scratch/selfplay-40k.pgn.zst"

# Reads what /usr/bin/time -v and the program wrote to out.txt: sets
# seconds, peakkb and totals (the "Read ..." line, or the first message
# when there is none).
parse() {
    readtime "$scratch/out.txt" %.2f
    totals=$(totalsline "$scratch/out.txt")
    if [ -z "$totals" ]; then
        totals="no totals line; first message: $(tr '\r' '\n' < "$scratch/out.txt" | sed 's/ *$//' | grep -v '^Scanning' | head -1)"
    fi
}

# The stream: the copies written one after another into one pipe.
bytes=$(stat -c %s "$plain")
echo "$copies copies of selfplay-40k.pgn through a pipe: $((bytes * copies)) bytes," \
    "expecting $((games * copies)) games with $((plies * copies)) moves"
status=0
for _ in $(seq "$copies"); do cat "$plain"; done |
    /usr/bin/time -v "$program" /dev/stdin -q > /dev/null 2> "$scratch/out.txt" || status=$?
parse
echo "  $totals"
awk -v s="$seconds" -v kb="$peakkb" -v b="$((bytes * copies))" -v rc="$status" 'BEGIN {
    if (s <= 0) s = 0.001
    printf "  %.1f s, %.0f MB/s, peak %d KiB (%.1f MiB), status %d\n", s, b / 1e6 / s, kb, kb / 1024, rc }'

# The side-by-side files: the median of the runs, in wall time and memory.
echo
printf '%-34s %12s %8s %10s  %s\n' "selfplay-40k, $runs runs" "file bytes" "median s" "peak KiB" "totals"
for kind in plain oneline zstd xz; do
    case $kind in
        plain) file=$plain; label="plain (wrapped at 80)" ;;
        oneline) file=$scratch/selfplay-40k-oneline.pgn; label="one game a line, clock comments" ;;
        zstd) file=$scratch/selfplay-40k.pgn.zst; label="zstd (level 3) of the plain file" ;;
        xz) file=$packed; label="the shared xz file" ;;
    esac
    : > "$scratch/seconds"
    : > "$scratch/peaks"
    for _ in $(seq "$runs"); do
        /usr/bin/time -v "$program" "$file" -q > /dev/null 2> "$scratch/out.txt" < /dev/null || true
        parse
        echo "$seconds" >> "$scratch/seconds"
        echo "$peakkb" >> "$scratch/peaks"
    done
    printf '%-34s %12s %8s %10s  %s\n' "$label" "$(stat -c %s "$file")" \
        "$(median < "$scratch/seconds")" "$(median < "$scratch/peaks")" "$totals"
done
