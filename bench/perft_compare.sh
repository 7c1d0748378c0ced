#!/usr/bin/env bash
# Times the tree count e of chesscheck against Stockfish's "go perft" at the
# same depths, each as a whole process under /usr/bin/time -v, single thread:
# e 6 / perft 6 from the start position and e 5 / perft 5 from Kiwipete.
#
#   bash bench/perft_compare.sh [<chesscheck> [<stockfish>]] [-n <runs>]
#
# Defaults: build/chesscheck beside this folder, stockfish from the
# PATH or /usr/games/stockfish, 3 runs each; the best (shortest) run counts.
# Prints, per position, both times, the ratio chesscheck / Stockfish and the
# end nodes per second of each; fails when the end-node counts disagree.
set -eu

source "$(dirname "$0")/common.sh"
runs=3
positional=()
while [ $# -gt 0 ]; do
    case "$1" in
        -n) runs=$2; shift 2 ;;
        *) positional+=("$1"); shift ;;
    esac
done
program=${positional[0]:-$root/build/chesscheck}
stockfish=${positional[1]:-$(command -v stockfish || echo /usr/games/stockfish)}
needprogram "$program"
needtools "$stockfish" /usr/bin/time
# The runs happen in a scratch folder.
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

makescratch perftcompare
kiwipete='r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1'
echo "$kiwipete" > "$scratch/kiwipete.fen"

# Runs a command line with stdin from a file; prints "<seconds> <maxrss KiB>"
# of the best run and leaves that run's stdout in $scratch/out.
timed() {
    local input=$1
    shift
    local best="" bestrss=""
    for _ in $(seq "$runs"); do
        (cd "$scratch" && /usr/bin/time -v -o "$scratch/time" "$@" < "$input" > "$scratch/run" 2> /dev/null)
        readtime "$scratch/time"
        if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$seconds
            bestrss=$peakkb
            cp "$scratch/run" "$scratch/out"
        fi
    done
    echo "$best $bestrss"
}

compare() {
    local name=$1 setup=$2 ply=$3 sfposition=$4
    printf '%s\ne %s\nq\n' "$setup" "$ply" > "$scratch/cc.in"
    printf 'setoption name Threads value 1\n%s\ngo perft %s\nquit\n' "$sfposition" "$ply" > "$scratch/sf.in"

    read -r cctime ccrss < <(timed "$scratch/cc.in" "$program")
    local ccnodes
    ccnodes=$(grep -o 'enodes = [0-9]*' "$scratch/out" | head -1 | awk '{print $3}')
    read -r sftime sfrss < <(timed "$scratch/sf.in" "$stockfish")
    local sfnodes
    sfnodes=$(awk '/Nodes searched/ {print $3}' "$scratch/out")

    if [ "$ccnodes" != "$sfnodes" ]; then
        echo "$name: end nodes differ: chesscheck $ccnodes, stockfish $sfnodes" >&2
        exit 1
    fi
    awk -v n="$name" -v p="$ply" -v nodes="$ccnodes" -v ct="$cctime" -v st="$sftime" -v cr="$ccrss" -v sr="$sfrss" 'BEGIN {
        printf "%-9s depth %d: %d end nodes\n", n, p, nodes
        printf "  chesscheck e %d       %6.2f s  %12.0f nodes/sec  max RSS %6d KiB\n", p, ct, nodes / ct, cr
        printf "  stockfish go perft %d %6.2f s  %12.0f nodes/sec  max RSS %6d KiB\n", p, st, nodes / st, sr
        printf "  ratio chesscheck / stockfish: %.2f\n", ct / st
    }'
}

echo "chesscheck: $program"
echo "stockfish:  $stockfish ($(printf 'uci\nquit\n' | "$stockfish" | head -1))"
echo "best of $runs runs each, wall clock of the whole process"
compare start "" 6 "position startpos"
compare kiwipete "r kiwipete.fen" 5 "position fen $kiwipete"
