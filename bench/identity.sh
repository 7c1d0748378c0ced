#!/usr/bin/env bash
# Shows that a change made for speed or shape leaves every printed byte as it
# was: runs a program on a fixed set of inputs, keeps everything it printed,
# and compares two such sets byte for byte.
#
#   bash bench/identity.sh run <program> <outdir>
#   bash bench/identity.sh compare <dirA> <dirB>
#   bash bench/identity.sh check <programA> <programB>
#   bash bench/identity.sh jobs <program> <N>
#
# run      writes the outputs of <program> into <outdir> (created; a folder
#          left by an earlier run is emptied first, any other non-empty
#          folder is refused). About 80 seconds with a Release build.
# compare  lists every file that differs, or is present on one side only,
#          with the head of its diff; exit status 1 if any does, 0 if all
#          are equal.
# check    runs both programs, one after the other, into a scratch folder
#          under /tmp and compares; the folder is removed when all is equal
#          and kept (its path printed) when not.
# jobs     as check, with one program run once as it is and once with -j<N>
#          added to every run: the parallel scan must print what the
#          single scan prints, and the parallel counts what the single
#          counts print. The mate searches m and M print the same verdicts
#          on threads but not the same node counts, table statistics and
#          progress lines: in pos/ these are masked on both sides
#          (bench/threads_identity.sh holds the counts' progress lines and
#          the verdicts against -j1 exactly).
#
# What run covers, each case with standard output, standard error and exit
# status in separate files (<case>.out, .err, .status):
#   pgn/   every shared collection with -q at the default level and at -v2,
#          -v8, -v10, -v64 and -v127 (bit 1 echoes the whole PGN), and once
#          without -q, typing p, d and q on the last game's final position;
#          with --report, --good, --bad and --html at the default level and
#          at -v127 (the four files kept beside the streams);
#          tournament-sample also read by the command R.
#   pos/   for every position of bench/identity-positions.txt, read with r:
#          d, D, e, c, m, M, g, T 1 2, a row of b lines (deepening; the last
#          one answers M and makes the best move), t, f, p, w, i, C. Each
#          position runs a second time with both streams into one file
#          (<case>.both), which shows the order of standard output against
#          standard error as written to one file; <case>.written is the FEN
#          file that w wrote.
#   misc/  start-up without files, a bad option, a missing file, a FEN file
#          on the command line, and a command-loop session of moves (by
#          number and in algebraic notation, legal and illegal), take-backs,
#          the hash editor and an error exit.
#
# Masked: the time and rate of "<count> nodes in <time>[ -> <rate>
# nodes/sec.]", the only text that changes from run to run (two runs of the
# same program compare equal with it masked). The counts, and where the
# program prints these lines, stay. Nothing else is touched: carriage
# returns included, every byte counts.
#
# The program always runs in a scratch folder holding links to its input
# files and is started under the name "chesscheck", so file names and the
# usage line print the same whatever the program's or the collections'
# location. Outputs over 1 MiB are stored gzip-compressed; compare reads
# them decompressed, so a file compares the same whether stored plain or
# compressed.
#
# The collections are read from ../shared/pgn beside the repository, or from
# $SHARED_DIR/pgn; one that is absent is skipped with a note. selfplay-40k is
# unpacked once into $IDENTITY_CACHE (default /tmp/chesscheck-identity-cache),
# keyed by the sha256 of the packed file, and reused by later runs.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
shared=${SHARED_DIR:-$(cd "$here/../.." && pwd)/shared}
positions=$here/identity-positions.txt
cache=${IDENTITY_CACHE:-/tmp/chesscheck-identity-cache}
marker=.identity-run
# A case that runs longer than this is stopped; its status file then says 124.
limit=120

usage() {
    echo "usage: bash $0 run <program> <outdir>" >&2
    echo "       bash $0 compare <dirA> <dirB>" >&2
    echo "       bash $0 check <programA> <programB>" >&2
    echo "       bash $0 jobs <program> <N>" >&2
    exit 2
}

# "<count> nodes in <time>[ -> <rate> nodes/sec.]" becomes
# "<count> nodes in TIME"; the time has the forms 0.00, 1:05.00, 1:02:05.50.
mask() {
    LC_ALL=C sed -E 's/([0-9]+ nodes in )[0-9]+(:[0-9]{2}){0,2}\.[0-9]{2}( -> [0-9]+ nodes\/sec\.)?/\1TIME/g' "$1"
}

# store <raw file> <dest>: the masked text, compressed when large.
store() {
    mask "$1" > "$2"
    if [ "$(stat -c %s "$2")" -gt 1048576 ]; then
        gzip -n -f "$2"
    fi
}

# launch [args...]: the program in the input folder, under the name
# chesscheck, stopped after $limit seconds; with $parjobs set, -j$parjobs is
# added to the arguments.
launch() {
    # shellcheck disable=SC2016 # $0 and $@ are the inner shell's
    (cd "$inputs" && exec timeout "$limit" bash -c 'exec -a chesscheck "$0" "$@"' "$program" "$@" ${parjobs:+-j"$parjobs"})
}

# run_case <dest prefix> <stdin file> [args...]: one run of the program in
# the input folder, its streams and status stored under the prefix.
run_case() {
    local prefix=$1 input=$2 rc=0
    shift 2
    launch "$@" < "$input" > "$work/stdout" 2> "$work/stderr" || rc=$?
    echo "$rc" > "$prefix.status"
    store "$work/stdout" "$prefix.out"
    store "$work/stderr" "$prefix.err"
}

# run_merged <dest prefix> <stdin file> [args...]: as run_case, both streams
# into <prefix>.both.
run_merged() {
    local prefix=$1 input=$2
    shift 2
    launch "$@" < "$input" > "$work/both" 2>&1 || true
    store "$work/both" "$prefix.both"
}

# Unpacks the packed collection into the cache once; prints the path.
unpacked_selfplay() {
    local packed=$1 key file
    key=$(sha256sum "$packed" | cut -c1-16)
    file=$cache/selfplay-40k-$key.pgn
    if [ ! -f "$file" ]; then
        mkdir -p "$cache"
        xz -dc "$packed" > "$file.tmp.$$"
        mv "$file.tmp.$$" "$file"
    fi
    echo "$file"
}

elapsed() {
    echo "$(( $(date +%s) - started )) s"
}

run_pgn() {
    local name=$1 level
    mkdir -p "$out/pgn"
    run_case "$out/pgn/$name.q" /dev/null "$name" -q
    for level in 2 8 10 64 127; do
        run_case "$out/pgn/$name.v$level" /dev/null "$name" -q -v"$level"
    done
    printf 'p\nd\nq\n' > "$out/pgn/$name.loop.cmd"
    run_case "$out/pgn/$name.loop" "$out/pgn/$name.loop.cmd" "$name"
    # The collection keeper's files, at the default level and at -v127.
    for level in 4 127; do
        run_case "$out/pgn/$name.collect$level" /dev/null "$name" -q -v"$level" \
            --report=collect.json --good=collect.good --bad=collect.bad --html=collect.html
        for kept in json good bad html; do
            if [ -f "$inputs/collect.$kept" ]; then
                store "$inputs/collect.$kept" "$out/pgn/$name.collect$level.$kept"
                rm -f "$inputs/collect.$kept"
            fi
        done
    done
}

# The commands for one line of the positions file, one a line.
position_commands() {
    local name=$1 e=$2 c=$3 m=$4 M=$5 b=$6 g=$7 i depth
    printf 'r %s.fen\nd\nD\n' "$name"
    printf 'e %s\n' "$e"
    printf 'c %s\n' "${c//,/ }"
    for depth in ${m//,/ }; do
        printf 'm %s\n' "$depth"
    done
    printf 'M %s\ng %s\nT 1 2\n' "$M" "$g"
    # Each b asks whether to make its move: an empty answer keeps the
    # deepening, the last one makes the move.
    for ((i = 1; i < b; i++)); do
        printf 'b\n\n'
    done
    printf 'b\nM\n'
    printf 't\nf\np\nw %s.written\ni\nC\nq\n' "$name"
}

run_positions() {
    local name e c m M b g fen
    mkdir -p "$out/pos"
    while read -r name e c m M b g fen; do
        case "$name" in '' | '#'*) continue ;; esac
        printf '%s\n' "$fen" > "$inputs/$name.fen"
        cp "$inputs/$name.fen" "$out/pos/$name.fen"
        position_commands "$name" "$e" "$c" "$m" "$M" "$b" "$g" > "$out/pos/$name.cmd"
        run_case "$out/pos/$name" "$out/pos/$name.cmd"
        if [ -f "$inputs/$name.written" ]; then
            mv "$inputs/$name.written" "$out/pos/$name.written"
        fi
        run_merged "$out/pos/$name" "$out/pos/$name.cmd"
        rm -f "$inputs/$name.written"
    done < "$positions"
}

run_misc() {
    local d=$out/misc
    mkdir -p "$d"
    run_case "$d/nofile" /dev/null -q
    run_case "$d/badoption" /dev/null -x
    run_case "$d/nosuchfile" /dev/null nosuch.pgn -q
    printf 'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\n' > "$inputs/argument.fen"
    printf 'd\np\nq\n' > "$d/fenargument.cmd"
    run_case "$d/fenargument" "$d/fenargument.cmd" argument.fen
    printf '%s\n' zz e5 e4 e5 1 Nf3 t t f d p 'w loop.written' I q C 'T 1 2' 'r nosuch.fen' d \
        > "$d/loop.cmd"
    run_case "$d/loop" "$d/loop.cmd"
    if [ -f "$inputs/loop.written" ]; then
        mv "$inputs/loop.written" "$d/loop.written"
    fi
    run_merged "$d/loop" "$d/loop.cmd"
    rm -f "$inputs/loop.written"
}

do_run() {
    [ $# -eq 2 ] || usage
    program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    out=$2
    if [ ! -x "$program" ]; then
        echo "program $program not found" >&2
        exit 2
    fi
    if [ -e "$out" ] && [ -n "$(ls -A "$out")" ]; then
        if [ ! -f "$out/$marker" ]; then
            echo "$out is not empty and not the folder of an earlier run: refused" >&2
            exit 2
        fi
        rm -rf "${out:?}"/* "${out:?}/$marker"
    fi
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
    echo "outputs of $program${parjobs:+ -j$parjobs}" > "$out/$marker"

    work=$(mktemp -d /tmp/identity.XXXXXX)
    trap 'rm -rf "$work"' EXIT
    inputs=$work/in
    mkdir -p "$inputs"
    started=$(date +%s)

    run_positions
    echo "positions done ($(elapsed))" >&2
    run_misc

    local pgn=$shared/pgn name
    for name in wcc.pgn lichess-2013-sample.pgn tournament-sample.pgn; do
        if [ -f "$pgn/$name" ]; then
            ln -s "$pgn/$name" "$inputs/$name"
            run_pgn "$name"
        else
            echo "$pgn/$name is not there: skipped" >&2
        fi
    done
    if [ -f "$pgn/tournament-sample.pgn" ]; then
        printf 'R tournament-sample.pgn\nd\np\nq\n' > "$out/pgn/loop-R.cmd"
        run_case "$out/pgn/loop-R" "$out/pgn/loop-R.cmd"
    fi
    if [ -f "$pgn/selfplay-40k.pgn.xz" ]; then
        ln -s "$(unpacked_selfplay "$pgn/selfplay-40k.pgn.xz")" "$inputs/selfplay-40k.pgn"
        run_pgn selfplay-40k.pgn
    else
        echo "$pgn/selfplay-40k.pgn.xz is not there: skipped" >&2
    fi
    echo "run done in $(elapsed): $out, $(du -sh "$out" | cut -f1)" >&2
}

# The content of a stored file, decompressed when it was stored compressed.
content() {
    if [ -f "$1" ]; then
        cat "$1"
    else
        gzip -dc "$1.gz"
    fi
}

# Names of the stored files of a run folder, without the .gz of compressed
# ones, one a line.
stored_names() {
    (cd "$1" && find . -type f ! -name "$marker" | sed -e 's|^\./||' -e 's|\.gz$||' | LC_ALL=C sort)
}

do_compare() {
    [ $# -eq 2 ] || usage
    local a=$1 b=$2 name total=0 bad=0
    for dir in "$a" "$b"; do
        if [ ! -f "$dir/$marker" ]; then
            echo "$dir is not the folder of a run" >&2
            exit 2
        fi
    done
    while read -r name; do
        total=$((total + 1))
        if [ ! -e "$a/$name" ] && [ ! -e "$a/$name.gz" ]; then
            echo "only in $b: $name"
            bad=$((bad + 1))
        elif [ ! -e "$b/$name" ] && [ ! -e "$b/$name.gz" ]; then
            echo "only in $a: $name"
            bad=$((bad + 1))
        elif [ -f "$a/$name" ] && [ -f "$b/$name" ]; then
            if ! cmp -s "$a/$name" "$b/$name"; then
                echo "differs: $name"
                diff -u --text --label "$a/$name" --label "$b/$name" "$a/$name" "$b/$name" |
                    head -n 24 | cut -c1-300 | cat -A
                bad=$((bad + 1))
            fi
        elif ! cmp -s <(content "$a/$name") <(content "$b/$name"); then
            echo "differs: $name"
            diff -u --text --label "$a/$name" --label "$b/$name" \
                <(content "$a/$name") <(content "$b/$name") | head -n 24 | cut -c1-300 | cat -A
            bad=$((bad + 1))
        fi
    done < <(LC_ALL=C sort -u <(stored_names "$a") <(stored_names "$b"))
    if [ "$bad" -gt 0 ]; then
        echo "$bad of $total files differ"
        return 1
    fi
    echo "all $total files equal"
}

do_check() {
    [ $# -eq 2 ] || usage
    local tmp status=0
    tmp=$(mktemp -d /tmp/identity-check.XXXXXX)
    (do_run "$1" "$tmp/a")
    (do_run "$2" "$tmp/b")
    do_compare "$tmp/a" "$tmp/b" || status=$?
    if [ "$status" -eq 0 ]; then
        rm -rf "$tmp"
    else
        echo "outputs kept in $tmp/a and $tmp/b" >&2
    fi
    return "$status"
}

# The pos/ outputs of a run with the search counts of m and M masked: the
# table report, the node counts of "res =", every progress line, the line
# end a progress line puts after a root move's "->", and the entries that
# i shows of the session's table (on threads the workers' tables hold them).
mask_searchcounts() {
    local file plain
    while read -r file; do
        plain=${file%.gz}
        content "$plain" | perl -0pe '
            s/^(nhcheck|rescut|Fill statistics hash 1:|FPly statistics:|EPly statistics:).*$/$1 COUNTS/mg;
            s/(res = \d+, nnodes=)\d+(, enodes = )\d+/$1N$2N/g;
            s/\d+ nodes in TIME\r?//g;
            s/ -> \n/ -> /g;
            s/^ *\d+ [ *] [0-9A-F]{16}: Res=.*\n//mg;' > "$plain.masked"
        rm -f "$file"
        mv "$plain.masked" "$plain"
    done < <(find "$1/pos" -type f \( -name '*.out' -o -name '*.err' -o -name '*.both' -o -name '*.out.gz' -o -name '*.err.gz' -o -name '*.both.gz' \))
}

do_jobs() {
    [ $# -eq 2 ] || usage
    local tmp status=0
    tmp=$(mktemp -d /tmp/identity-jobs.XXXXXX)
    (parjobs='' do_run "$1" "$tmp/a")
    (parjobs=$2 do_run "$1" "$tmp/b")
    mask_searchcounts "$tmp/a"
    mask_searchcounts "$tmp/b"
    do_compare "$tmp/a" "$tmp/b" || status=$?
    if [ "$status" -eq 0 ]; then
        rm -rf "$tmp"
    else
        echo "outputs kept in $tmp/a and $tmp/b" >&2
    fi
    return "$status"
}

parjobs=''
[ $# -ge 1 ] || usage
command=$1
shift
case "$command" in
    run) do_run "$@" ;;
    compare) do_compare "$@" ;;
    check) do_check "$@" ;;
    jobs) do_jobs "$@" ;;
    *) usage ;;
esac
