# shellcheck shell=bash
# shellcheck disable=SC2034  # what this sets, the sourcing script reads

# What the benchmark and comparison scripts share, sourced at their top:
#
#   source "$(dirname "$0")/common.sh"
#
# It sets here (this folder), root (the sources), shared (the game
# collections: $SHARED_DIR/pgn when SHARED_DIR is set, else ../shared/pgn
# beside the sources) and packed (the largest of them, selfplay-40k.pgn.xz),
# and gives the checks that stop a script before it starts, its scratch
# folder, the test files made from the collections and the reading of what
# /usr/bin/time measured. The helpers that write files write them in
# $scratch.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
shared=${SHARED_DIR:-$(cd "$root/.." && pwd)/shared}/pgn
packed=$shared/selfplay-40k.pgn.xz

# needprogram <file> [<what builds it>]: stops (status 2) unless the file
# is a program that runs.
needprogram() {
    if [ ! -x "$1" ]; then
        echo "program $1 not found; build the ${2:-chesscheck target} first" >&2
        exit 2
    fi
}

# needpacked: ends the script quietly (status 0) when the shared collection
# is not there: there is nothing to measure.
needpacked() {
    if [ ! -f "$packed" ]; then
        echo "$packed is not there; nothing to measure" >&2
        exit 0
    fi
}

# needtools <tool>...: stops (status 2) at the first tool missing.
needtools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" > /dev/null; then
            case $tool in
                /usr/bin/time) echo "$tool is needed (Debian package time)" >&2 ;;
                zstd) echo "$tool is needed (Debian package zstd)" >&2 ;;
                *) echo "$tool is needed" >&2 ;;
            esac
            exit 2
        fi
    done
}

# makescratch <name>: a new folder /tmp/<name>.XXXXXX, in scratch, removed
# when the script ends.
makescratch() {
    scratch=$(mktemp -d "/tmp/$1.XXXXXX")
    trap 'rm -rf "$scratch"' EXIT
}

# repeatfile <file> <copies> <out>: the file written that many times over
# into out, one copy after another.
repeatfile() {
    local _
    for _ in $(seq "$2"); do cat "$1"; done > "$3"
}

# readtime <file> [<awk format>]: what /usr/bin/time -v wrote to the file:
# the wall time in seconds (written with the format, default %.6g) in
# seconds, the peak resident memory in KiB in peakkb.
readtime() {
    local wall
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$1")
    seconds=$(echo "$wall" | awk -F: -v format="${2:-%.6g}" '{
        s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf format "\n", s }')
    peakkb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$1")
}

# timedrun <command>...: one run with its output dropped; prints "<wall
# seconds> <peak KiB>". The run's status is not what is measured.
timedrun() {
    /usr/bin/time -f '%e %M' -o "$scratch/time" "$@" > /dev/null 2>&1 || true
    cat "$scratch/time"
}

# median: the median of the numbers on standard input, one a line (the
# lower one of an even count).
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# totalsline <file>: the check's last "Read N games ..." line in what it
# wrote to the file (progress lines end in CR, the totals line is padded
# with blanks).
totalsline() { tr '\r' '\n' < "$1" | sed -n 's/ *$//; /^Read [0-9]* games/p' | tail -1; }
