#!/usr/bin/env bash
# The cost of the collection keeper's outputs: the PGN check of selfplay-40k
# with --report, --good and --bad against the plain check, run in turn
# (default 5 times each), with the median wall times, their ratio and the
# peak memory (/usr/bin/time -v). The good file must equal the input.
#
#   bash bench/report_bench.sh [-b <build dir>] [-n <runs>]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
shared=$(cd "$root/.." && pwd)/shared/pgn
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
[ -x "$program" ] || { echo "program $program not found; build the chesscheck target first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (apt-get install time)" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
xz -dc "$shared/selfplay-40k.pgn.xz" > "$scratch/games.pgn"

# One timed run: prints "<wall seconds> <peak KiB>".
timed() {
    /usr/bin/time -f '%e %M' -o "$scratch/time" "$@" > /dev/null 2>&1
    cat "$scratch/time"
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

: > "$scratch/plain" && : > "$scratch/outputs"
for _ in $(seq "$runs"); do
    timed "$program" "$scratch/games.pgn" -q >> "$scratch/plain"
    rm -f "$scratch/r.jsonl" "$scratch/good.pgn" "$scratch/bad.pgn"
    timed "$program" "$scratch/games.pgn" -q --report="$scratch/r.jsonl" --good="$scratch/good.pgn" \
        --bad="$scratch/bad.pgn" >> "$scratch/outputs"
done
plain=$(cut -d' ' -f1 "$scratch/plain" | median)
outputs=$(cut -d' ' -f1 "$scratch/outputs" | median)
echo "plain check           $plain s, peak $(cut -d' ' -f2 "$scratch/plain" | median) KiB"
echo "with the three files  $outputs s, peak $(cut -d' ' -f2 "$scratch/outputs" | median) KiB"
awk -v a="$outputs" -v b="$plain" 'BEGIN {printf "ratio                 %.2f\n", a / b}'
cmp -s "$scratch/good.pgn" "$scratch/games.pgn" && echo "good file equals the input" || echo "good file DIFFERS from the input"
tail -1 "$scratch/r.jsonl"
