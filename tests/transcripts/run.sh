#!/usr/bin/env bash
# Runs the program on one transcript case and compares what it printed with
# the case's expected files.
#
#   bash run.sh <program> <case-dir>
#
# The case folder holds cmd (standard input), optionally args (one line of
# command-line words, split as the shell splits them, quotes included), out,
# err and status. The program
# runs in a scratch copy of the folder, so files named in cmd or args are the
# case's own and files it writes vanish with the copy. Timing figures in both
# streams are masked so that runs at any speed compare equal. Carriage
# returns and every other byte are compared exactly.
#
# With UPDATE=1 the expected files are rewritten from this run instead; read
# the new files by hand before committing them.
set -u

if [ $# -ne 2 ]; then
    echo "usage: bash run.sh <program> <case-dir>" >&2
    exit 2
fi
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
casedir=$(cd "$2" && pwd)
name=$(basename "$casedir")
if [ ! -x "$program" ]; then
    echo "$name: program $program not found" >&2
    exit 2
fi
if [ ! -f "$casedir/cmd" ]; then
    echo "$name: no cmd file in $casedir" >&2
    exit 2
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R "$casedir/." "$scratch/run"
cd "$scratch/run"

args=()
if [ -f args ]; then
    # The one line split into words as a shell splits it, quotes included
    # (a FEN given as one option holds blanks); nothing is expanded.
    mapfile -t args < <(xargs -r printf '%s\n' < args)
fi

# The usage line names the program as started: a fixed name keeps it the same
# whatever the build folder.
(exec -a chesscheck "$program" "${args[@]}") < cmd > "$scratch/stdout" 2> "$scratch/stderr"
echo $? > "$scratch/status"

# "<count> nodes in <time>[ -> <rate> nodes/sec.]" becomes
# "<count> nodes in TIME"; the time has the forms 0.00, 1:05.00, 1:02:05.50.
mask() {
    LC_ALL=C sed -E 's/([0-9]+ nodes in )[0-9]+(:[0-9]{2}){0,2}\.[0-9]{2}( -> [0-9]+ nodes\/sec\.)?/\1TIME/g' "$1"
}
mask "$scratch/stdout" > "$scratch/out"
mask "$scratch/stderr" > "$scratch/err"

if [ "${UPDATE:-0}" = 1 ]; then
    cp "$scratch/out" "$casedir/out"
    cp "$scratch/err" "$casedir/err"
    cp "$scratch/status" "$casedir/status"
    echo "$name: expected files rewritten; review them before committing"
    exit 0
fi

failed=0
for f in out err status; do
    if [ ! -f "$casedir/$f" ]; then
        echo "$name: expected file $f is missing"
        failed=1
    elif ! cmp -s "$casedir/$f" "$scratch/$f"; then
        echo "$name: $f differs (expected, got):"
        diff -u --text "$casedir/$f" "$scratch/$f" | cat -A | head -200
        failed=1
    fi
done
exit $failed
