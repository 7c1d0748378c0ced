#!/usr/bin/env bash
# The page of --html, to look at and to measure. Plants faults in shared
# collections (in a scratch copy, never in the repository): every 25th game
# of wcc.pgn from the first gets an illegal move (Ke5), from the 6th a
# Result tag that contradicts its end token, from the 11th a hostile Event
# tag (<script>, quotes and an ampersand) and the illegal move, from the
# 16th a word that is no move (Nf9), from the 21st no end token. The page of
# that file (-v10) is rendered by headless Chromium to page.png. Then every
# 20th game of selfplay-40k gets the word that is no move (about 1,900
# faulty games, more than the page shows in full): the check's time and
# peak memory with and without --html (one run each, /usr/bin/time), the
# page's size, and whether -j4 writes the same page.
#
#   bash bench/html_bench.sh [-b <build dir>] [-o <out dir>]
#
# The out dir (default: a new folder under /tmp, printed) keeps page.html,
# page.png and the JSON report of the planted wcc.pgn. Chromium is the
# Debian package `chromium`, installed with apt-get when it is missing.
set -eu

source "$(dirname "$0")/common.sh"
build=$root/build
out=
while [ $# -gt 0 ]; do
    case "$1" in
        -b) build=$2; shift 2 ;;
        -o) out=$2; shift 2 ;;
        *) echo "usage: $0 [-b <build dir>] [-o <out dir>]" >&2; exit 2 ;;
    esac
done
program=$(cd "$build" && pwd)/chesscheck
needprogram "$program"
[ -f "$shared/wcc.pgn" ] || { echo "no shared collections in $shared" >&2; exit 2; }
needtools /usr/bin/time
if ! command -v chromium > /dev/null; then
    echo "installing chromium with apt-get" >&2
    apt-get install -y chromium > /dev/null
fi
[ -n "$out" ] || out=$(mktemp -d /tmp/chesscheck-html-XXXXXX)
mkdir -p "$out"
out=$(cd "$out" && pwd)
makescratch htmlbench

# plant <every> <kinds>: faults in the games of standard input. A game
# starts at its Event tag; a move fault replaces the first move of its
# second (illegal move) or third (no move) line of move text.
plant() {
    awk -v every="$1" -v kinds="$2" '
    # The line with its first move replaced by word (a number before it kept).
    function firstmove(line, word,    n, w, k, j, rest) {
        n = split(line, w, " ")
        for (k = 1; k <= n; k++) if (w[k] !~ /^[0-9]+\.+$/) break
        if (k > n) return line
        w[k] = match(w[k], /^[0-9]+\.+/) ? substr(w[k], 1, RLENGTH) word : word
        rest = w[1]
        for (j = 2; j <= n; j++) rest = rest " " w[j]
        return rest
    }
    { cr = sub(/\r$/, "") }
    /^\[Event / { game++; moved = 0; kind = (game - 1) % every
                  if (kinds ~ /h/ && kind == 10)
                      $0 = "[Event \"<script>alert(\\\"x\\\")</script> \\\"&\x27\"]" }
    /^\[Result / { if (kinds ~ /r/ && kind == 5) { if ($0 ~ /1-0/) sub(/1-0/, "0-1"); else sub(/"[^"]*"/, "\"1-0\"") } }
    !/^\[/ && NF > 0 { moved++
        if (kinds ~ /i/ && (kind == 0 || (kinds ~ /h/ && kind == 10)) && moved == 2) $0 = firstmove($0, "Ke5")
        if (kinds ~ /w/ && kind == 15 && moved == 3) $0 = firstmove($0, "Nf9")
    }
    !/^\[/ && kinds ~ /e/ && kind == 20 { gsub(/(^| )(1-0|0-1|1\/2-1\/2|\*)$/, "") }
    { printf "%s%s\n", $0, cr ? "\r" : "" }'
}

plant 25 ihrwe < "$shared/wcc.pgn" > "$scratch/wcc-planted.pgn"
rm -f "$out/page.html" "$out/report.jsonl"
"$program" "$scratch/wcc-planted.pgn" -q -v10 --html="$out/page.html" --report="$out/report.jsonl" > /dev/null 2>&1
echo "wcc.pgn planted: $(grep -c '"game"' "$out/report.jsonl") faulty games, page $(wc -c < "$out/page.html") bytes"

sandbox=
[ "$(id -u)" = 0 ] && sandbox=--no-sandbox
mkdir "$scratch/chromium"
chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$scratch/chromium" $sandbox \
    --hide-scrollbars --window-size=1280,2000 --screenshot="$out/page.png" "file://$out/page.html" \
    > "$scratch/chromium.log" 2>&1 || { cat "$scratch/chromium.log" >&2; exit 1; }
echo "screenshot: $out/page.png"

if [ -f "$packed" ]; then
    xz -dc "$packed" | plant 20 w > "$scratch/big.pgn"
    echo "selfplay-40k, a word that is no move in every 20th game:"
    echo "  plain check      $(timedrun "$program" "$scratch/big.pgn" -q)  (seconds, peak KiB)"
    echo "  with --html      $(timedrun "$program" "$scratch/big.pgn" -q --html="$scratch/big.html")"
    "$program" "$scratch/big.pgn" -q -j4 --html="$scratch/big-j4.html" > /dev/null 2>&1
    echo "  page $(wc -c < "$scratch/big.html") bytes, $(grep -c '<article' "$scratch/big.html") games in full;" \
        "$(grep -o '[0-9]* more faulty games are counted' "$scratch/big.html")"
    cmp -s "$scratch/big.html" "$scratch/big-j4.html" && echo "  -j4 writes the same page" ||
        echo "  -j4 writes a DIFFERENT page"
fi
