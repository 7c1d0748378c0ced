#!/usr/bin/env bash
# Checks many PGN files at once with GNU parallel: one job per file, on this
# machine or spread over several (--sshlogin). Each job runs chesscheck on
# its file with -q and writes the file's JSON Lines report; jq then adds the
# summary lines of all reports into one total. Nothing is distributed by
# hand: GNU parallel starts, places and logs the jobs.
#
#   bash bench/many_files.sh [-S <sshlogins>] [-T] [-o <outdir>] [-v <level>]
#                            [-p <chesscheck>] [-a '<more options>'] [<file>...]
#
# -S  GNU parallel's --sshlogin list; default ":", this machine with one job
#     per core. "8/host1,8/host2,:" runs up to 8 jobs on host1 and on host2
#     beside the local ones. chesscheck must be installed on every host
#     (README: Installing), and ssh must log in to each without a password.
# -T  copy each file to the host that checks it (--transferfile, into the
#     job's own folder there, removed after the job). Without -T every host
#     must see the files under the same path (shared storage, or copied
#     before).
# -o  folder for the results (default: a new one under /tmp): <n>.jsonl, the
#     report of the n-th file; jobs.log, GNU parallel's job log with each
#     job's host, time and exit status; total.json, the sum.
# -v  verbose level of the check (default 10, the full check).
# -p  the program (default: build/chesscheck beside this folder for local
#     jobs, chesscheck from the PATH when -S names other hosts).
# -a  more options for every check, e.g. '--strict' or '-j2'.
# files: default the shared game collections (../shared/pgn beside the
#     repository, or $SHARED_DIR/pgn).
#
# GNU parallel (Debian package parallel) and jq, and rsync when -S names
# other hosts, are installed with apt-get when missing (that needs root);
# the other hosts need chesscheck and, for their reports and -T, rsync. total.json counts the files, the games,
# moves, lines and bytes, the faulty and skipped games of the summaries, and
# the jobs by exit status; the script's own status is 1 when a job failed
# (a file could not be read: status 1 of chesscheck), 0 otherwise.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
shared=${SHARED_DIR:-$(cd "$here/../.." && pwd)/shared}
sshlogin=:
transfer=0
out=
level=10
program=
more=
while getopts 'S:To:v:p:a:' flag; do
    case "$flag" in
        S) sshlogin=$OPTARG ;;
        T) transfer=1 ;;
        o) out=$OPTARG ;;
        v) level=$OPTARG ;;
        p) program=$OPTARG ;;
        a) more=$OPTARG ;;
        *) sed -n '2,/^set -eu/p' "$0" | sed '$d' >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

# Copies to and from other hosts go through rsync, which they need as well.
tools=(parallel jq)
if [ "$sshlogin" != : ]; then tools+=(rsync); fi
for tool in "${tools[@]}"; do
    if ! command -v "$tool" > /dev/null; then
        echo "installing $tool (Debian package $tool)" >&2
        apt-get update -qq && apt-get install -y -qq "$tool" > /dev/null
    fi
done

if [ -z "$program" ]; then
    if [ "$sshlogin" = : ]; then program=$here/../build/chesscheck; else program=chesscheck; fi
fi
if [ "$sshlogin" = : ] && [ ! -x "$program" ]; then
    echo "not found: $program" >&2
    exit 2
fi
if [ -x "$program" ]; then program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program"); fi

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
    for f in "$shared"/pgn/*.pgn "$shared"/pgn/*.pgn.*; do
        [ -f "$f" ] && files+=("$f")
    done
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "no files to check" >&2
    exit 2
fi
# Absolute paths, with -T in the form dir/./name: rsync then puts the copy
# at name in the job's folder on the other host.
for i in "${!files[@]}"; do
    dir=$(cd "$(dirname "${files[i]}")" && pwd)
    if [ "$transfer" = 1 ]; then files[i]=$dir/./$(basename "${files[i]}"); else files[i]=$dir/$(basename "${files[i]}"); fi
done

if [ -z "$out" ]; then out=$(mktemp -d /tmp/chesscheck-many.XXXXXX); fi
mkdir -p "$out"
if [ -n "$(ls -A "$out")" ]; then
    echo "not empty: $out (reports are never overwritten)" >&2
    exit 2
fi
cd "$out"

# One job per file; its report is <n>.jsonl, the check's messages <n>.err.
# A job on another host runs in a folder of its own there (--workdir ...),
# from which both are brought back (--return) before it is removed
# (--cleanup, with the copy of -T); a local job runs in the results folder
# on the file itself.
options=(--will-cite --sshlogin "$sshlogin" --joblog jobs.log)
if [ "$sshlogin" != : ]; then options+=(--workdir ... --return '{#}.jsonl' --return '{#}.err' --cleanup); fi
if [ "$transfer" = 1 ]; then options+=(--transferfile '{}'); fi
# shellcheck disable=SC2016 # $PARALLEL_SSHLOGIN and $f belong to the job's shell
job='f={}; if [ "$PARALLEL_SSHLOGIN" = : ]; then cd '$(printf %q "$out")'; else f={= s:.*/\./:: =}; fi; '
job+="$(printf %q "$program") \"\$f\" -q -v$level $more --report={#}.jsonl > /dev/null 2> {#}.err"
started=$(date +%s%N)
set +e
parallel "${options[@]}" "$job" ::: "${files[@]}"
set -e
ended=$(date +%s%N)

# The summaries of all reports added up, and the jobs counted by exit status
# (column 7 of the job log).
statuses=$(awk 'NR > 1 { n[$7]++ } END { for (s in n) printf "\"%s\": %d,", s, n[s] }' jobs.log)
cat -- *.jsonl /dev/null | jq -s \
    --argjson statuses "{${statuses%,}}" \
    --argjson seconds "$(( (ended - started) / 1000000 ))" '
    [.[] | select(.summary) | .summary] as $s
    | {files: ($s | length),
       games: ($s | map(.games) | add),
       moves: ($s | map(.moves) | add),
       lines: ($s | map(.lines) | add),
       bytes: ($s | map(.bytes) | add),
       faulty: ($s | map(.faulty) | add),
       skipped: ($s | map(.skipped) | add),
       jobs_by_status: $statuses,
       seconds: ($seconds / 1000)}' > total.json
cat total.json
echo "reports, job log and total in $out" >&2
awk 'NR > 1 && $7 == 1 { bad = 1 } END { exit bad }' jobs.log
