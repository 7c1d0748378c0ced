#!/usr/bin/env bash
# Rewrites a PGN collection the way today's game servers export it: each
# game's move text joined onto one line, with a clock comment after every
# main-line move ("1. e4 { [%clk 0:02:58] } 1... e5 { [%clk 0:02:59] }").
# The tags stay as they are; the game's own comments, NAGs, variations and
# move numbers ("3... c6" included) stay in place, so every game is as legal
# as before and a check of the rewritten file gives the same games and plies.
# A ';' comment, which would swallow the rest of a joined line, becomes a
# {} comment; '%' escape lines are dropped. Lines end in LF.
#
#   bash bench/oneline.sh [-w <width>] [<in.pgn> [<out.pgn>]]
#       rewrites in (default: stdin) to out (default: stdout)
#   bash bench/oneline.sh --check [-w <width>] [-b <build dir>]
#       rewrites the shared collections (../shared/pgn, the xz one read
#       through a pipe) into a scratch folder, checks each with
#       "<build dir>/chesscheck FILE -q" (default build dir: build) and
#       compares the "Read N games with M moves" line with the totals of
#       ../shared/pgn/README.md; status 1 when one differs.
#
# -w <width> wraps the move text at that width instead, never inside a
# comment, so that a checker limited to short lines can confirm the rewrite.
set -eu

source "$(dirname "$0")/common.sh"

# The rewrite: PGN on stdin, the rewritten text on stdout; argv[1] is the
# wrap width, 0 for one line a game.
read -r -d '' rewrite <<'PYTHON' || true
import io
import re
import signal
import sys

signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # a closed reader ends the rewrite quietly
width = int(sys.argv[1])
# Bytes in, the same bytes out: latin-1 maps each byte to one character.
out = io.TextIOWrapper(sys.stdout.buffer, encoding="latin-1", newline="\n")
RESULTS = ("1-0", "0-1", "1/2-1/2", "*")
# A complete comment, the start of one left open at the line's end, a ';'
# comment, a variation mark, a NAG, or a word.
TOKEN = re.compile(r"\{[^}]*\}|\{[^}]*$|;.*|[()]|\$\d*|[^\s{}();$]+")
NUMBER = re.compile(r"(\d+)(\.*)(.*)$")


class Game:
    def __init__(self):
        self.tags = []
        self.pieces = []
        self.plies = 0
        self.pending = False  # a main-line move waits for its clock
        self.clock = [180, 180]
        self.depth = 0
        self.comment = None  # text of a comment still open at a line's end


game = Game()


def clock():
    # The mover's clock: it loses 0 to 10 seconds a move, never below 0.
    if not game.pending:
        return
    game.pending = False
    side = (game.plies - 1) % 2
    used = (game.plies * 37 + side * 5) % 11
    game.clock[side] = max(0, game.clock[side] - used)
    t = game.clock[side]
    game.pieces.append("{ [%%clk %d:%02d:%02d] }" % (t // 3600, t // 60 % 60, t % 60))


def emit():
    global game
    clock()
    if game.comment is not None:
        game.pieces.append(game.comment + "}")
    if game.tags:
        out.write("\n".join(game.tags) + "\n\n")
    if game.pieces:
        if width <= 0:
            out.write(" ".join(game.pieces) + "\n\n")
        else:
            # Breaks only between pieces, so no line begins inside a
            # comment (a "[%clk" at a line's start would look like a tag).
            line = ""
            for piece in game.pieces:
                if line and len(line) + 1 + len(piece) > width:
                    out.write(line + "\n")
                    line = piece
                else:
                    line = line + " " + piece if line else piece
            out.write(line + "\n\n")
    game = Game()


def word(w):
    if game.depth > 0:
        game.pieces.append(w)
        return
    if w in RESULTS:
        clock()
        game.pieces.append(w)
        emit()
        return
    m = NUMBER.match(w)
    move = m.group(3) if m else w
    if m and move == "":
        clock()  # a move number
        game.pieces.append(w)
    elif move[:1] in "abcdefghKQRBNOPZ-" or move == "--":
        clock()
        game.pieces.append(w)
        game.plies += 1
        game.pending = True
    else:
        game.pieces.append(w)  # a glyph such as "!" stays beside its move


for raw in sys.stdin.buffer:
    line = raw.decode("latin-1").rstrip("\r\n")
    if game.comment is not None:
        end = line.find("}")
        if end < 0:
            game.comment += " " + line.strip()
            continue
        game.pieces.append(game.comment + " " + line[: end + 1].strip())
        game.comment = None
        line = line[end + 1 :]
    elif game.depth == 0 and line.startswith("["):
        if game.pieces:
            emit()  # a game without its end token
        game.tags.append(line)
        continue
    elif line.startswith("%"):
        continue
    for m in TOKEN.finditer(line):
        t = m.group(0)
        c = t[0]
        if c == "{":
            if t.endswith("}"):
                game.pieces.append(t)
            else:
                game.comment = t.rstrip()
        elif c == ";":
            game.pieces.append("{" + t[1:].replace("}", ")") + " }")
        elif c == "(":
            if game.depth == 0:
                clock()
            game.depth += 1
            game.pieces.append(t)
        elif c == ")":
            game.depth = max(0, game.depth - 1)
            game.pieces.append(t)
        elif c == "$":
            game.pieces.append(t)
        else:
            word(t)
if game.tags or game.pieces or game.comment is not None:
    emit()
out.flush()
PYTHON

width=0
check=0
build=$root/build
args=()
while [ $# -gt 0 ]; do
    case "$1" in
        -w) width=$2; shift 2 ;;
        -b) build=$2; shift 2 ;;
        --check) check=1; shift ;;
        -h|--help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) args+=("$1"); shift ;;
    esac
done

if [ "$check" = 0 ]; then
    if [ ${#args[@]} -gt 2 ]; then
        echo "usage: $0 [-w <width>] [<in.pgn> [<out.pgn>]]" >&2
        exit 2
    fi
    in=${args[0]:-/dev/stdin}
    if [ ${#args[@]} -eq 2 ]; then
        python3 -c "$rewrite" "$width" < "$in" > "${args[1]}"
    else
        python3 -c "$rewrite" "$width" < "$in"
    fi
    exit 0
fi

program=$build/chesscheck
needprogram "$program"
if [ ! -f "$shared/README.md" ]; then
    echo "$shared is not there; nothing to check" >&2
    exit 0
fi
makescratch oneline

status=0
for file in "$shared"/*.pgn "$shared"/*.pgn.xz; do
    [ -f "$file" ] || continue
    name=$(basename "$file")
    out=$scratch/${name%.xz}
    case "$file" in
        *.xz) xz -dc "$file" | python3 -c "$rewrite" "$width" > "$out" ;;
        *) python3 -c "$rewrite" "$width" < "$file" > "$out" ;;
    esac
    # The README's table row: | `name` | what | games | plies | notes |
    want=$(awk -F'|' -v n="\`$name\`" '{ f = $2; gsub(/ /, "", f) }
        f == n { g = $4; p = $5; gsub(/[ ,]/, "", g); gsub(/[ ,]/, "", p); print g " " p }' "$shared/README.md")
    got=$("$program" "$out" -q 2>&1 | tr '\r' '\n' | sed -n 's/^Read \([0-9]*\) games with \([0-9]*\) moves.*/\1 \2/p' | tail -1)
    longest=$(awk '{ if (length($0) > m) m = length($0) } END { print m + 0 }' "$out")
    if [ -n "$want" ] && [ "$got" = "$want" ]; then
        verdict=same
    else
        verdict=DIFFERENT
        status=1
    fi
    printf '%-28s %s: games and plies %s (README %s), longest line %s\n' \
        "$name" "$verdict" "${got:-none}" "${want:-none}" "$longest"
done
exit $status
