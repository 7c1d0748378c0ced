#!/usr/bin/env bash
# Whole-process timings of chesscheck against general chess programs on the
# same work, printed as one table:
#   e 6 from the start position, e 5 from Kiwipete and
#   e 7 from public perft position 3 (en passant pins)  vs  stockfish "go perft"
#   PGN check of selfplay-40k.pgn, default level and -v2 vs  pgn-extract -r -s
#   PGN check of a small file (peak memory beside the large one)
#   m 3 and m 4 on public mates                          vs  stockfish "go mate"
#   g 5 on Kiwipete and b deepening from the start to depth 4 (no peer: no
#   other program searches this tree; the rows give time and memory)
# Every workload runs several times (default 5), ours and the peer's in turn;
# the median wall time counts.
# Peak memory is the median "Maximum resident set size" of /usr/bin/time -v.
#
#   bash bench/compare.sh [-n <runs>] [-b <build dir>]
#
# The script builds chesscheck in Release (default build dir: build-bench
# beside the sources). The peers are Debian packages, installed with
#   apt-get install stockfish pgn-extract      (both land in /usr/games)
# and a peer that is missing is skipped. The game collection is decompressed
# once into a scratch directory that is removed at the end.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
shared=$(cd "$root/.." && pwd)/shared
runs=5
build=$root/build-bench
while [ $# -gt 0 ]; do
    case "$1" in
        -n) runs=$2; shift 2 ;;
        -b) build=$2; shift 2 ;;
        *) echo "usage: $0 [-n <runs>] [-b <build dir>]" >&2; exit 2 ;;
    esac
done

findtool() {
    command -v "$1" 2> /dev/null || { [ -x "/usr/games/$1" ] && echo "/usr/games/$1"; } || true
}
stockfish=$(findtool stockfish)
pgnextract=$(findtool pgn-extract)
[ -n "$stockfish" ] || echo "stockfish not found (apt-get install stockfish): its columns stay empty" >&2
[ -n "$pgnextract" ] || echo "pgn-extract not found (apt-get install pgn-extract): its columns stay empty" >&2
if [ ! -x /usr/bin/time ]; then
    echo "/usr/bin/time is needed (apt-get install time)" >&2
    exit 2
fi

echo "Building chesscheck (Release) in $build ..." >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target chesscheck -j "$(nproc)" > /dev/null
program=$build/chesscheck

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# ---- Inputs.
kiwipete='r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1'
echo "$kiwipete" > "$scratch/kiwi.fen"
position3='8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1'
echo "$position3" > "$scratch/position3.fen"
# The problems of bench/mate_bench.cpp: Evans - MacDonnell 1826 (1.Bb5+),
# Black's king hunt (1...Bc5+), the mate in four opening the file (1.hxg7+).
mate3a='r3k2r/ppp2Npp/1b5n/4p2b/2B1P2q/BQP2P2/P5PP/RN5K w kq - 1 1'
mate3b='r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1'
mate4='r5rk/2p1Nppp/3p3P/pp2p1P1/4P3/2qnPQK1/8/R6R w - - 1 1'
echo "$mate3a" > "$scratch/mate3a.fen"
echo "$mate3b" > "$scratch/mate3b.fen"
echo "$mate4" > "$scratch/mate4.fen"

big=""
if [ -r "$shared/pgn/selfplay-40k.pgn.xz" ]; then
    big=$scratch/selfplay-40k.pgn
    xz -dc "$shared/pgn/selfplay-40k.pgn.xz" > "$big"
fi
small=""
[ -r "$shared/pgn/wcc.pgn" ] && small=$shared/pgn/wcc.pgn

# Stockfish answers "go mate" in its own thread; quit must wait for the
# bestmove line, or it would stop the search.
cat > "$scratch/sfmate.sh" << 'EOF'
#!/usr/bin/env bash
out=$(mktemp)
{
    printf 'setoption name Threads value 1\nposition fen %s\ngo mate %s\n' "$2" "$3"
    until grep -q '^bestmove' "$out"; do sleep 0.002; done
    echo quit
} | "$1" > "$out"
cat "$out"
rm -f "$out"
EOF

# ---- Measuring.
# once <stdin file> <output file> <command...>: one run in the scratch
# directory; appends the wall time (s) and the peak RSS (KiB) to the arrays
# named by $times and $rsss.
once() {
    local input=$1 output=$2
    shift 2
    local t0 t1
    t0=$EPOCHREALTIME
    (cd "$scratch" && /usr/bin/time -v -o "$scratch/time" "$@" < "$input" > "$output" 2> /dev/null) || true
    t1=$EPOCHREALTIME
    eval "$times+=(\"\$(awk -v a=$t0 -v b=$t1 'BEGIN { printf \"%.4f\", b - a }')\")"
    eval "$rsss+=(\"$(awk -F': ' '/Maximum resident set size/ {print $2}' "$scratch/time")\")"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure <stdin> <command...> [-- <peer stdin> <peer command...>]: runs
# chesscheck and the peer $runs times each, alternately, so that a change of
# the machine's load falls on both; sets our_time, our_rss, peer_time and
# peer_rss (medians) and leaves the last outputs in $scratch/ours and
# $scratch/peer.
measure() {
    local ours=() peer=() seen=0 a
    for a in "$@"; do
        if [ "$a" = "--" ] && [ $seen = 0 ]; then seen=1; continue; fi
        if [ $seen = 0 ]; then ours+=("$a"); else peer+=("$a"); fi
    done
    local ot=() orss=() pt=() prss=()
    for _ in $(seq "$runs"); do
        times=ot rsss=orss once "${ours[0]}" "$scratch/ours" "${ours[@]:1}"
        if [ ${#peer[@]} -gt 0 ]; then
            times=pt rsss=prss once "${peer[0]}" "$scratch/peer" "${peer[@]:1}"
        fi
    done
    our_time=$(median "${ot[@]}")
    our_rss=$(median "${orss[@]}")
    peer_time=-
    peer_rss=-
    if [ ${#peer[@]} -gt 0 ]; then
        peer_time=$(median "${pt[@]}")
        peer_rss=$(median "${prss[@]}")
    fi
}

rows=()
# row <workload> <our time> <our rss> <peer> <peer time> <peer rss>
row() {
    rows+=("$(awk -v w="$1" -v ct="$2" -v cr="$3" -v p="$4" -v pt="$5" -v pr="$6" 'BEGIN {
        ratio = (pt == "-" || pt == 0) ? "-" : sprintf("%.2f", ct / pt)
        printf "%-26s %9.3f %9s   %-22s %9s %9s %7s", w, ct, cr, p, pt, pr, ratio
    }')")
}

fail() {
    echo "$*" >&2
    exit 1
}

# ---- Tree counts against go perft.
perft() {
    local name=$1 args=$2 ply=$3 sfpos=$4
    printf 'e %s\nq\n' "$ply" > "$scratch/cc.in"
    printf 'setoption name Threads value 1\n%s\ngo perft %s\nquit\n' "$sfpos" "$ply" > "$scratch/sf.in"
    if [ -z "$stockfish" ]; then
        # shellcheck disable=SC2086
        measure "$scratch/cc.in" "$program" $args
        row "$name" "$our_time" "$our_rss" "(no stockfish)" - -
        return
    fi
    # shellcheck disable=SC2086
    measure "$scratch/cc.in" "$program" $args -- "$scratch/sf.in" "$stockfish"
    local ours theirs
    ours=$(grep -o 'enodes = [0-9,.]*' "$scratch/ours" | head -1 | tr -dc '0-9')
    theirs=$(awk '/Nodes searched/ {print $3}' "$scratch/peer")
    [ "$ours" = "$theirs" ] || fail "$name: end nodes differ: chesscheck $ours, stockfish $theirs"
    row "$name" "$our_time" "$our_rss" "stockfish go perft $ply" "$peer_time" "$peer_rss"
}

# ---- PGN checks against pgn-extract's full replay.
pgncheck() {
    local name=$1 file=$2 options=$3 peer=$4
    if [ "$peer" = 0 ] || [ -z "$pgnextract" ]; then
        # shellcheck disable=SC2086
        measure /dev/null "$program" "$file" -q $options
        row "$name" "$our_time" "$our_rss" "$([ "$peer" = 0 ] || echo "(no pgn-extract)")" - -
        return
    fi
    # shellcheck disable=SC2086
    measure /dev/null "$program" "$file" -q $options -- /dev/null "$pgnextract" -r -s "$file"
    row "$name" "$our_time" "$our_rss" "pgn-extract -r -s" "$peer_time" "$peer_rss"
}

# ---- Mate searches against go mate.
mate() {
    local name=$1 fen=$2 file=$3 n=$4
    printf 'm %s\nq\n' "$n" > "$scratch/cc.in"
    if [ -z "$stockfish" ]; then
        measure "$scratch/cc.in" "$program" "$file"
        row "$name" "$our_time" "$our_rss" "(no stockfish)" - -
    else
        measure "$scratch/cc.in" "$program" "$file" -- /dev/null bash "$scratch/sfmate.sh" "$stockfish" "$fen" "$n"
        grep -q "score mate $n " "$scratch/peer" || fail "$name: stockfish found no mate in $n"
        row "$name" "$our_time" "$our_rss" "stockfish go mate $n" "$peer_time" "$peer_rss"
    fi
    grep -q "^Mate in $n moves" "$scratch/ours" || fail "$name: chesscheck found no mate in $n"
}

# ---- Best-move searches, ours alone.
best() {
    local name=$1 input=$2
    shift 2
    printf "$input" > "$scratch/cc.in"
    measure "$scratch/cc.in" "$program" "$@"
    grep -q "^Best move: " "$scratch/ours" || fail "$name: chesscheck found no best move"
    row "$name" "$our_time" "$our_rss" "(no peer)" - -
}

perft "e 6 start position" "" 6 "position startpos"
perft "e 5 Kiwipete" "kiwi.fen" 5 "position fen $kiwipete"
perft "e 7 perft position 3" "position3.fen" 7 "position fen $position3"
if [ -n "$big" ]; then
    pgncheck "PGN selfplay-40k -q" "$big" "" 1
    pgncheck "PGN selfplay-40k -q -v2" "$big" "-v2" 1
else
    echo "skipped: $shared/pgn/selfplay-40k.pgn.xz not found" >&2
fi
if [ -n "$small" ]; then
    pgncheck "PGN wcc -q" "$small" "" 1
    pgncheck "PGN wcc -q -v2" "$small" "-v2" 0
fi
mate "m 3 Evans-MacDonnell" "$mate3a" mate3a.fen 3
mate "m 3 king hunt (Black)" "$mate3b" mate3b.fen 3
mate "m 4 hxg7+" "$mate4" mate4.fen 4
best "g 5 Kiwipete" 'g 5\nq\n' kiwi.fen
# Each b searches one depth more; the empty line after it declines its
# offer to make the move.
best "b x5 start (depths 0-4)" "$(printf 'b\\n\\n%.0s' 1 2 3 4 5)q\\n"

echo "chesscheck $program ($(git -C "$root" rev-parse --short HEAD 2> /dev/null || echo '?'))"
[ -n "$stockfish" ] && echo "stockfish  $stockfish ($(printf 'uci\nquit\n' | "$stockfish" | head -1))"
[ -n "$pgnextract" ] && echo "pgn-extract $pgnextract ($("$pgnextract" -h 2>&1 | head -1 | cut -d: -f1))"
echo "$(nproc) cores, one used; median of $runs runs, wall clock of the whole process; RSS in KiB"
printf '%-26s %9s %9s   %-22s %9s %9s %7s\n' workload "ours s" "ours RSS" peer "peer s" "peer RSS" ratio
printf '%s\n' "${rows[@]}"
