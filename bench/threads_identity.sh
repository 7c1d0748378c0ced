#!/usr/bin/env bash
# Shows that -j<N> leaves the counts and the mate verdicts of one thread:
# for every position of bench/identity-positions.txt, the position's e, c,
# T 1 3 and --divide=3 run once with -j1 and once with -j<N>, and both runs
# must print the same bytes (the time and rate of the progress lines
# masked, as bench/identity.sh does); its m and M commands must print the
# same verdict for every root move, in the same order, and the same
# outcome line (their node counts and table statistics may differ).
#
#   bash bench/threads_identity.sh <program> <N>
#
# Then the same for deeper counts from the start position (e 6, c 3 6,
# T 2 5, --divide=6), whose progress lines come at many points, inside the
# subtrees and at the split nodes. Exit status 1 when any position differs; the outputs are then kept.
set -eu

[ $# -eq 2 ] || { echo "usage: bash $0 <program> <N>" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
jobs=$2
work=$(mktemp -d /tmp/threads-identity.XXXXXX)

mask() {
    LC_ALL=C sed -E 's/([0-9]+ nodes in )[0-9]+(:[0-9]{2}){0,2}\.[0-9]{2}( -> [0-9]+ nodes\/sec\.)?/\1TIME/g'
}

# The verdict and outcome lines of m and M: a root move's line may be cut by
# a progress line's line end, which is joined back first.
verdicts() {
    LC_ALL=C sed -E ':a;/ -> $/{N;s/ -> \n/ -> /;ba}' |
        grep -oE '(Testing move|Move [0-9]+ \().*|Mate in.*|No mate in.*|Avoiding mate.*|.*couldn.t be avoided.*|^Stalemate !|^Mated$' || true
}

# run <case> <stdin> [args...]: both streams masked, and both in one file.
run() {
    local name=$1 input=$2
    shift 2
    (cd "$work" && "$program" "$@" < "$input" > "$name.out" 2> "$name.err") || true
    mask < "$work/$name.out" > "$work/$name.out.m" && mv "$work/$name.out.m" "$work/$name.out"
    mask < "$work/$name.err" > "$work/$name.err.m" && mv "$work/$name.err.m" "$work/$name.err"
    (cd "$work" && "$program" "$@" < "$input" 2>&1 | mask > "$name.both") || true
}

bad=0 total=0
while read -r name e c m M _ _ fen; do
    case "$name" in '' | '#'*) continue ;; esac
    dump='1 3' divide=3
    [ "$name" = deep ] && dump='2 5' divide=6
    printf '%s\n' "$fen" > "$work/$name.fen"
    printf 'r %s.fen\ne %s\nc %s\nT %s\nq\n' "$name" "$e" "${c//,/ }" "$dump" > "$work/$name.counts.cmd"
    { printf 'r %s.fen\n' "$name"; for d in ${m//,/ }; do printf 'm %s\n' "$d"; done; printf 'M %s\nq\n' "$M"; } \
        > "$work/$name.mates.cmd"
    for j in 1 "$jobs"; do
        run "$name.counts.j$j" "$work/$name.counts.cmd" -j"$j"
        run "$name.divide.j$j" /dev/null "--fen=$fen" --divide="$divide" -j"$j"
        run "$name.mates.j$j" "$work/$name.mates.cmd" -j"$j"
        verdicts < "$work/$name.mates.j$j.out" > "$work/$name.verdicts.j$j"
    done
    for kind in counts.j%s.out counts.j%s.err counts.j%s.both divide.j%s.out divide.j%s.err verdicts.j%s; do
        total=$((total + 1))
        # shellcheck disable=SC2059 # the kind is the format
        a=$work/$name.$(printf "$kind" 1) b=$work/$name.$(printf "$kind" "$jobs")
        if ! cmp -s "$a" "$b"; then
            echo "differs: $a $b"
            diff --text "$a" "$b" | head -n 12 | cut -c1-200
            bad=$((bad + 1))
        fi
    done
done < <(grep -v '^#' "$here/identity-positions.txt"; echo "deep 6 3,6 2 2 0 0 rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")

if [ "$bad" -gt 0 ]; then
    echo "$bad of $total comparisons differ; outputs kept in $work"
    exit 1
fi
echo "all $total comparisons equal (-j1 against -j$jobs)"
[ -n "${KEEP:-}" ] || rm -rf "$work"
