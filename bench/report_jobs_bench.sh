#!/usr/bin/env bash
# The collection keeper's outputs on threads: --report, --good and --bad
# with -j1 against -jN (default 1, 2, 4, 8 and 15), run after run in turn
# (default 3 each), on selfplay-40k concatenated 5 times (295 MB, no game
# with a message) and on a copy in which every fourth game opens with an
# illegal move (a report line, a skip and a bad game each). Prints the
# median wall times and each -jN's share of the -j1 time, and checks that
# every -jN run wrote the files of the -j1 run, byte for byte.
#
#   bash bench/report_jobs_bench.sh [-b <build dir>] [-c <copies>] [-n <runs>] [-j "<N> ..."]
#
# The files live in a scratch folder under /tmp, removed at the end (about
# 1.2 GB while it runs). Needs xz.
set -eu

source "$(dirname "$0")/common.sh"
build=$root/build
copies=5
runs=3
jobs="2 4 8 15"
while [ $# -gt 0 ]; do
    case "$1" in
        -b) build=$2; shift 2 ;;
        -c) copies=$2; shift 2 ;;
        -n) runs=$2; shift 2 ;;
        -j) jobs=$2; shift 2 ;;
        *) echo "usage: $0 [-b <build dir>] [-c <copies>] [-n <runs>] [-j \"<N> ...\"]" >&2; exit 2 ;;
    esac
done
program=$(cd "$build" && pwd)/chesscheck
needprogram "$program"
needpacked
needtools xz
makescratch reportjobs
xz -dc "$packed" > "$scratch/one.pgn"
awk '/^\[Event /{g++} /^1\. /{if (g % 4 == 0) sub(/^1\. /, "1. Qh5 ")} {print}' "$scratch/one.pgn" > "$scratch/onefaulty.pgn"
repeatfile "$scratch/one.pgn" "$copies" "$scratch/clean.pgn"
repeatfile "$scratch/onefaulty.pgn" "$copies" "$scratch/faulty.pgn"
rm -f "$scratch/one.pgn" "$scratch/onefaulty.pgn"

# One run with the three files into $scratch/<tag>.*: prints its wall seconds.
timed() {
    local tag=$1 file=$2 j=$3
    local start end
    start=$(date +%s.%N)
    "$program" "$file" -q -j"$j" --force --report="$scratch/$tag.json" --good="$scratch/$tag.good" \
        --bad="$scratch/$tag.bad" > /dev/null 2>&1
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f\n", b - a}'
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

for name in clean faulty; do
    file=$scratch/$name.pgn
    echo "$name.pgn ($(wc -c < "$file") bytes), load $(cut -d' ' -f1-3 /proc/loadavg)"
    : > "$scratch/j1"
    for j in $jobs; do : > "$scratch/j$j"; done
    for _ in $(seq "$runs"); do
        timed one "$file" 1 >> "$scratch/j1"
        for j in $jobs; do
            timed many "$file" "$j" >> "$scratch/j$j"
            for kept in json good bad; do
                cmp -s "$scratch/one.$kept" "$scratch/many.$kept" || echo "  -j$j: the $kept file DIFFERS from -j1's"
            done
        done
    done
    one=$(median < "$scratch/j1")
    echo "  -j1   $one s"
    for j in $jobs; do
        t=$(median < "$scratch/j$j")
        awk -v j="$j" -v t="$t" -v one="$one" 'BEGIN {printf "  -j%-3s %s s  %.2f of -j1\n", j, t, t / one}'
    done
done
