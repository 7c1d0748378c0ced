#!/usr/bin/env bash
# Decompression through the input stream against the formats' own tools: a
# file of about 1 GB made from the shared collections (selfplay-40k over
# and over) is compressed once with zstd, gzip and xz, and each is read to
# its end by bench/stream_read (InStream alone, 16 KiB a read as the PGN
# reader asks) and by "<tool> -dc file > /dev/null", one after the other
# with farm-bench, which prints the ratio stream/tool (below 1: the stream
# is faster). A last line times the PGN check itself on the zstd file at
# -j15 against zstd -dc.
#
#   bash bench/decompress_bench.sh [-b <build dir>] [-s <MB>] [-n <runs>] [-d <dir>] [-k]
#
# Defaults: the build dir "build" beside the sources (chesscheck and
# stream_read built there), 1000 MB, 3 runs of each pair, a scratch folder
# under /tmp that is removed at the end; -d names a folder to make the
# files in (or to find them in from an earlier run) and -k keeps it. Needs
# xz, zstd, gzip and farm-bench.
set -eu

source "$(dirname "$0")/common.sh"
build=$root/build
megabytes=1000
runs=3
dir=
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        -b) build=$2; shift 2 ;;
        -s) megabytes=$2; shift 2 ;;
        -n) runs=$2; shift 2 ;;
        -d) dir=$2; shift 2 ;;
        -k) keep=1; shift ;;
        *) echo "usage: $0 [-b <build dir>] [-s <MB>] [-n <runs>] [-d <dir>] [-k]" >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
reader=$build/bench/stream_read
program=$build/chesscheck
for file in "$reader" "$program"; do needprogram "$file" "chesscheck and stream_read targets"; done
needpacked
needtools xz zstd gzip farm-bench

if [ -z "$dir" ]; then
    dir=$(mktemp -d /tmp/decompressbench.XXXXXX)
    [ "$keep" = 1 ] || trap 'rm -rf "$dir"' EXIT
else
    mkdir -p "$dir"
fi
plain=$dir/big.pgn
if [ ! -f "$plain" ]; then
    xz -dc "$packed" > "$dir/one.pgn"
    one=$(stat -c %s "$dir/one.pgn")
    copies=$(( (megabytes * 1000000 + one - 1) / one ))
    repeatfile "$dir/one.pgn" "$copies" "$plain"
    rm "$dir/one.pgn"
fi
# Compressed once; the tools' defaults (zstd -3, gzip -6, xz -6), made
# with every core where the tool has threads.
[ -f "$plain.zst" ] || zstd -q -T0 -c "$plain" > "$plain.zst"
[ -f "$plain.gz" ] || gzip -c "$plain" > "$plain.gz"
[ -f "$plain.xz" ] || xz -T0 -c "$plain" > "$plain.xz"

echo "$(stat -c %s "$plain") bytes of PGN; $runs runs of each pair; ratio = stream / tool (median)"
# One pair: prints the label and farm-bench's wall line and ratio.
pair() {
    local label=$1 a=$2 b=$3
    echo "== $label"
    farm-bench -n "$runs" --timeout 3000 --vs "$b" -- $a 2>&1 | grep -E 'wall|ratio' || true
}
for kind in zst gz xz; do
    case $kind in
        zst) tool=zstd ;;
        gz) tool=gzip ;;
        xz) tool=xz ;;
    esac
    file=$plain.$kind
    echo
    echo "$tool: $(stat -c %s "$file") bytes"
    pair "stream_read, 16 KiB a read, against $tool -dc" "$reader $file" "sh -c '$tool -dc $file > /dev/null'"
    pair "stream_read, 128 KiB a read, against $tool -dc" "$reader $file 131072" "sh -c '$tool -dc $file > /dev/null'"
done
echo
pair "chesscheck -q -j15 on the zstd file against zstd -dc" "$program $plain.zst -q -j15" \
    "sh -c 'zstd -dc $plain.zst > /dev/null'"
