#!/usr/bin/env bash
# The parallel check of a compressed file against its decompressor alone:
# selfplay-40k concatenated 16 times (950 MB), compressed with zstd at the
# given levels and, on request, with gzip and bzip2; for each file
# `chesscheck <file> -q -j<cores>` and `<tool> -dc < <file> > /dev/null` are
# timed run after run in turn by farm-bench, which prints the ratio (the
# goal for zstd: at most 1.2). The reading thread decompresses while the
# workers check, so the check should cost little more than the
# decompression.
#
#   bash bench/ring_bench.sh [-b <build dir>] [-n <runs>] [-j <cores>]
#                            [-z "<zstd levels>"] [-g] [-2] [-k <folder>]
#
# Defaults: the build dir "build", 5 runs, as many cores as this shell may
# use, zstd levels "3 19", no gzip (-g) or bzip2 (-2) files. -k keeps the
# files in (and takes them from) the folder given, so that a second call
# need not compress again; else they live in a scratch folder under /tmp,
# removed at the end. Needs xz, zstd, gzip or bzip2 as asked, and farm-bench.
set -eu

source "$(dirname "$0")/common.sh"
build=$root/build
runs=5
cores=$(nproc)
levels="3 19"
gzip=0
bzip=0
keep=
while [ $# -gt 0 ]; do
    case "$1" in
        -b) build=$2; shift 2 ;;
        -n) runs=$2; shift 2 ;;
        -j) cores=$2; shift 2 ;;
        -z) levels=$2; shift 2 ;;
        -g) gzip=1; shift ;;
        -2) bzip=1; shift ;;
        -k) keep=$2; shift 2 ;;
        *) echo "usage: $0 [-b <build dir>] [-n <runs>] [-j <cores>] [-z \"<zstd levels>\"] [-g] [-2] [-k <folder>]" >&2
           exit 2 ;;
    esac
done
program=$(cd "$build" && pwd)/chesscheck
needprogram "$program"
needpacked
needtools farm-bench xz

if [ -n "$keep" ]; then
    mkdir -p "$keep"
    folder=$(cd "$keep" && pwd)
else
    folder=$(mktemp -d /tmp/ringbench.XXXXXX)
    trap 'rm -rf "$folder"' EXIT
fi
plain=$folder/selfplay-x16.pgn
if [ ! -f "$plain" ]; then
    xz -dc "$packed" > "$folder/one.pgn"
    repeatfile "$folder/one.pgn" 16 "$plain"
    rm "$folder/one.pgn"
fi
files=()
for level in $levels; do
    f=$plain.$level.zst
    [ -f "$f" ] || zstd -q -"$level" -T0 -c "$plain" > "$f"
    files+=("$f")
done
if [ "$gzip" = 1 ]; then
    [ -f "$plain.gz" ] || gzip -c "$plain" > "$plain.gz"
    files+=("$plain.gz")
fi
if [ "$bzip" = 1 ]; then
    [ -f "$plain.bz2" ] || bzip2 -c "$plain" > "$plain.bz2"
    files+=("$plain.bz2")
fi

for f in "${files[@]}"; do
    case "$f" in
        *.zst) tool=zstd ;;
        *.gz) tool=gzip ;;
        *.bz2) tool=bzip2 ;;
    esac
    echo "== $(basename "$f"): $(stat -L -c %s "$f") bytes; chesscheck -j$cores (A) against $tool -dc (B)"
    farm-bench -n "$runs" --timeout 3000 --vs "sh -c '$tool -dc < $f > /dev/null'" -- "$program" "$f" -q -j"$cores" 2>&1 |
        grep -E 'wall|peak|A/B'
done
