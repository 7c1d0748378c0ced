#!/usr/bin/env bash
# Speed and memory of the PGN check on the largest shared collection.
#
#   bash bench/pgn_bench.sh [program]     (default: build/chesscheck)
#
# Unpacks selfplay-40k to a temporary folder under /tmp (never into the
# repository), scans it with -q at the default level, -v2 and -v16, and
# prints wall time, games per second, megabytes per second and peak resident
# memory (/usr/bin/time -v). Memory is also taken on the small wcc.pgn and on
# the collection written twice over, to show that it does not grow with the
# file. When pgn-extract is installed (Debian package pgn-extract) its full
# replay of the same file (-r -s) is timed for comparison.
set -eu

source "$(dirname "$0")/common.sh"
program=${1:-$root/build/chesscheck}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
games=39967

needprogram "$program"
needpacked
needtools /usr/bin/time

makescratch pgnbench
file=$scratch/selfplay-40k.pgn
xz -dc "$packed" > "$file"
cat "$file" "$file" > "$scratch/selfplay-80k.pgn"
bytes=$(stat -c %s "$file")

# Runs a command under /usr/bin/time -v; sets seconds and peakkb.
measure() {
    /usr/bin/time -v "$@" > /dev/null 2> "$scratch/time.txt" || true
    readtime "$scratch/time.txt"
}

report() {
    awk -v label="$1" -v s="$seconds" -v g="$games" -v b="$bytes" -v kb="$peakkb" 'BEGIN {
        if (s <= 0) s = 0.001
        printf "%-34s %7.2f s %9.0f games/s %7.1f MB/s %7d KiB peak\n", label, s, g / s, b / 1e6 / s, kb }'
}

echo "file: selfplay-40k.pgn, $games games, $bytes bytes"
declare -A took
for level in default -v2 -v16; do
    if [ "$level" = default ]; then
        measure "$program" -q "$file"
        report "chesscheck -q (default -v4)"
    else
        measure "$program" -q "$level" "$file"
        report "chesscheck -q $level"
    fi
    took[$level]=$seconds
done

measure "$program" -q "$shared/wcc.pgn"
small=$peakkb
measure "$program" -q "$file"
one=$peakkb
measure "$program" -q "$scratch/selfplay-80k.pgn"
echo "peak memory at the default level: wcc.pgn (0.5 MB) $small KiB, selfplay-40k (59 MB) $one KiB," \
    "written twice (118 MB) $peakkb KiB"

extract=$(command -v pgn-extract || ls /usr/games/pgn-extract 2>/dev/null || true)
if [ -n "$extract" ]; then
    measure "$extract" -r -s "$file"
    report "pgn-extract -r -s"
    for level in default -v2; do
        awk -v a="$seconds" -v b="${took[$level]}" -v l="$level" 'BEGIN {
            if (b <= 0) b = 0.001
            printf "pgn-extract time / chesscheck time at %s: %.2f\n", l, a / b }'
    done
else
    echo "pgn-extract is not installed (apt-get install -y pgn-extract): no comparison"
fi
