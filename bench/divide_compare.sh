#!/usr/bin/env bash
# Compares chesscheck --divide with Stockfish's "go perft" on positions that
# hold the move generator's traps: the start position, Kiwipete (castling
# both ways, en passant, promotions), an en passant capture that a pin
# forbids, promotions with and without capture, castling through and out of
# check, and a side in check. The "<move>: <count>" lines of both, sorted,
# must be the same, and so must the total.
#
#   bash bench/divide_compare.sh [<chesscheck> [<stockfish>]] [-d <extra depth>]
#
# Defaults: build/chesscheck beside this folder, stockfish from the PATH or
# /usr/games/stockfish. Each position runs at its own depth (a few seconds at
# most) plus the extra depth (default 0). Prints one line per position and
# fails with the diff of the first that disagrees.
set -eu

source "$(dirname "$0")/common.sh"
extra=0
positional=()
while [ $# -gt 0 ]; do
    case "$1" in
        -d) extra=$2; shift 2 ;;
        *) positional+=("$1"); shift ;;
    esac
done
program=${positional[0]:-$root/build/chesscheck}
stockfish=${positional[1]:-$(command -v stockfish || echo /usr/games/stockfish)}
needprogram "$program"
needtools "$stockfish"

makescratch dividecompare

# name, depth, FEN
positions=(
    "start 5 rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
    "kiwipete 4 r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    "endgame 6 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
    "promotions 4 r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"
    "castle-checks 4 rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"
    "ep-pinned 5 8/8/8/K1pP3r/8/8/8/7k w - c6 0 2"
    "in-check 5 r3k2r/8/8/8/8/8/3q4/R3K2R w KQkq - 0 1"
    "black-ep 5 rnbqkbnr/ppp1pppp/8/8/2Pp4/8/PP1PPPPP/RNBQKBNR b KQkq c3 0 2"
)

failed=0
for line in "${positions[@]}"; do
    read -r name depth fen <<< "$line"
    depth=$((depth + extra))
    "$program" --fen="$fen" --divide="$depth" 2> /dev/null > "$scratch/ours.raw"
    printf 'position fen %s\ngo perft %s\nquit\n' "$fen" "$depth" | "$stockfish" > "$scratch/theirs.raw"
    grep -E '^[a-h][1-8][a-h][1-8][qrbn]?: ' "$scratch/ours.raw" | sort > "$scratch/ours"
    grep -E '^[a-h][1-8][a-h][1-8][qrbn]?: ' "$scratch/theirs.raw" | sort > "$scratch/theirs"
    ours=$(sed -n 's/^Nodes searched: //p' "$scratch/ours.raw")
    theirs=$(sed -n 's/^Nodes searched: //p' "$scratch/theirs.raw")
    if cmp -s "$scratch/ours" "$scratch/theirs" && [ "$ours" = "$theirs" ]; then
        printf '%-14s depth %2d  %3d moves  %12s nodes  same\n' "$name" "$depth" "$(wc -l < "$scratch/ours")" "$ours"
    else
        printf '%-14s depth %2d  differs: ours %s, Stockfish %s nodes\n' "$name" "$depth" "$ours" "$theirs"
        diff "$scratch/ours" "$scratch/theirs" || true
        failed=1
    fi
done
exit $failed
