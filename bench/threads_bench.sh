#!/usr/bin/env bash
# The counts and the mate search on threads: the time of e 7 from the start
# and of m 5 on a five-move problem at -j1, 2, 4, 8 and 15, each with its
# ratio to -j1, and the machine's load average before each run (the build
# machine is shared: a loaded machine leaves the threads fewer cores).
#
#   bash bench/threads_bench.sh <program> [jobs...]
set -eu

[ $# -ge 1 ] || { echo "usage: bash $0 <program> [jobs...]" >&2; exit 2; }
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
jobs=${*:-1 2 4 8 15}
work=$(mktemp -d /tmp/threads-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
echo 'r5rk/2p1Nppp/3p3P/pp2p1P1/4P3/2qnPQK1/8/R6R w - - 1 1' > "$work/problem.fen"
printf 'e 7\nq\n' > "$work/e7.cmd"
printf 'r problem.fen\nm 5\nq\n' > "$work/m5.cmd"

for name in e7 m5; do
    one=''
    for j in $jobs; do
        load=$(cut -d' ' -f1 /proc/loadavg)
        start=$(date +%s.%N)
        (cd "$work" && "$program" -j"$j" < "$name.cmd" > /dev/null 2>&1)
        seconds=$(echo "$(date +%s.%N) - $start" | bc)
        [ -n "$one" ] || one=$seconds
        printf '%s -j%-2s %7.2f s  %.2f of -j1  (load %s)\n' "$name" "$j" "$seconds" "$(echo "$seconds / $one" | bc -l)" "$load"
    done
done
