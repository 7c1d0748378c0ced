#!/usr/bin/env bash
# The cost of the collection keeper's outputs: the PGN check of selfplay-40k
# with --report, --good and --bad against the plain check, run in turn
# (default 5 times each), with the median wall times, their ratio and the
# peak memory (/usr/bin/time -v). The good file must equal the input.
#
#   bash bench/report_bench.sh [-b <build dir>] [-n <runs>]
set -eu

source "$(dirname "$0")/common.sh"
build=$root/build
runs=5
while [ $# -gt 0 ]; do
    case "$1" in
        -b) build=$2; shift 2 ;;
        -n) runs=$2; shift 2 ;;
        *) echo "usage: $0 [-b <build dir>] [-n <runs>]" >&2; exit 2 ;;
    esac
done
program=$(cd "$build" && pwd)/chesscheck
needprogram "$program"
needpacked
needtools /usr/bin/time

makescratch reportbench
xz -dc "$packed" > "$scratch/games.pgn"

: > "$scratch/plain" && : > "$scratch/outputs"
for _ in $(seq "$runs"); do
    timedrun "$program" "$scratch/games.pgn" -q >> "$scratch/plain"
    rm -f "$scratch/r.jsonl" "$scratch/good.pgn" "$scratch/bad.pgn"
    timedrun "$program" "$scratch/games.pgn" -q --report="$scratch/r.jsonl" --good="$scratch/good.pgn" \
        --bad="$scratch/bad.pgn" >> "$scratch/outputs"
done
plain=$(cut -d' ' -f1 "$scratch/plain" | median)
outputs=$(cut -d' ' -f1 "$scratch/outputs" | median)
echo "plain check           $plain s, peak $(cut -d' ' -f2 "$scratch/plain" | median) KiB"
echo "with the three files  $outputs s, peak $(cut -d' ' -f2 "$scratch/outputs" | median) KiB"
awk -v a="$outputs" -v b="$plain" 'BEGIN {printf "ratio                 %.2f\n", a / b}'
cmp -s "$scratch/good.pgn" "$scratch/games.pgn" && echo "good file equals the input" || echo "good file DIFFERS from the input"
tail -1 "$scratch/r.jsonl"
