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

here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/chesscheck}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
shared=$(cd "$here/../.." && pwd)/shared/pgn
packed=$shared/selfplay-40k.pgn.xz
games=39967

if [ ! -x "$program" ]; then
    echo "program $program not found; build the chesscheck target first" >&2
    exit 2
fi
if [ ! -f "$packed" ]; then
    echo "$packed is not there; nothing to measure" >&2
    exit 0
fi
if [ ! -x /usr/bin/time ]; then
    echo "/usr/bin/time is needed (Debian package time)" >&2
    exit 2
fi

work=$(mktemp -d /tmp/pgnbench.XXXXXX)
trap 'rm -rf "$work"' EXIT
file=$work/selfplay-40k.pgn
xz -dc "$packed" > "$file"
cat "$file" "$file" > "$work/selfplay-80k.pgn"
bytes=$(stat -c %s "$file")

# Runs a command under /usr/bin/time -v; sets seconds and peakkb.
measure() {
    /usr/bin/time -v "$@" > /dev/null 2> "$work/time.txt" || true
    local wall
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
    seconds=$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
    peakkb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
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
measure "$program" -q "$work/selfplay-80k.pgn"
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
