// Test positions set up straight from FEN text (independent of the fen/
// library), a perft counter, position snapshots and stream capture.
#include "support/testpos.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "report/report.h"
#include "support/boardtext.h"

// The sink is built on the first call and shared by all later ones, so code that runs during
// static initialisation can use it too.
MessageSink &testsink() {
    static MessageSink sink{};
    return sink;
}

namespace {

const char *skipblanks(const char *p) {
    while (*p == ' ') p++;
    return p;
}

Position ownposition;

}  // namespace

// Weak: the test programs that link the PGN scan bind it to the scan's
// position instead (tests/pgn/pgnrun.cpp), so that a game scanned and a
// position set up by hand are the same one there, as for the command loop.
__attribute__((weak)) Position &position = ownposition;

namespace {

// The key tables, made once for the test program as main makes them once
// for a run.
class KeyTables : public testing::Environment {
    void SetUp() override { makekeys(TESTSEED); }
};
// Registered while statics are initialised, so googletest runs SetUp before the first test. The
// framework owns the object and deletes it; it must not be freed here.
testing::Environment *const keytables = testing::AddGlobalTestEnvironment(new KeyTables);

}  // namespace

// One pointer moves through the record field by field and never passes the terminating zero, so a
// record may end early. Clearing comes first because fields that are absent keep what
// clearposition left.
int trysetfen(const char *fen) {
    clearposition(position);
    const char *why = "";
    const char *p = placeboard(position, skipblanks(fen), &why);
    if (p == nullptr) {
        ADD_FAILURE() << why << fen;
        return -1;
    }
    p = skipblanks(p);
    // Anything but b gives White the move, the end of the text included.
    position.blackmove = *p == 'b' ? 1 : 0;
    if (*p != '\0') p++;
    p = skipblanks(p);
    p = placecastling(position, p);
    p = skipblanks(p);
    // The second character is read only when the first is a file letter, which keeps the test
    // inside the string. For "e3" the square is makesquare(4, 2). Text that is neither a square
    // nor a dash is not consumed, and the counters then fail to parse.
    if (p[0] >= 'a' && p[0] <= 'h' && p[1] >= '1' && p[1] <= '8') {
        position.enpassant = makesquare(p[0] - 'a', p[1] - '1');
        p += 2;
    } else if (*p == '-') {
        p++;
    }
    p = skipblanks(p);
    unsigned hmove = 0, movenum = 1;
    // sscanf returns the number of fields converted: "12" alone sets Hmove to 12 and leaves
    // movenum at 1, while empty text returns EOF and Hmove stays as cleared.
    if (std::sscanf(p, "%u %u", &hmove, &movenum) >= 1) position.Hmove = hmove;
    position.movenum = movenum;
    return finishsetup(testsink(), position);
}

void setfen(const char *fen) {
    const int result = trysetfen(fen);
    EXPECT_EQ(result, 0) << "set-up failed for " << fen;
}

// The list is returned by value, so each level of perft keeps its own while deeper levels generate
// theirs.
MoveList movesof() {
    MoveList list;
    genmoves(position, list);
    return list;
}

uint64_t perft(int depth) {
    if (depth <= 0) return 1;
    const MoveList list = movesof();
    uint64_t count = 0;
    for (uint32_t i = 0; i < list.moves; i++) {
        if (makemove(position, list.move[i]) == 0) {
            if (depth == 1) {
                // At the last ply legal moves are counted directly, which saves generating a list
                // for every leaf.
                count++;
            } else {
                count += perft(depth - 1);
            }
        }
        // Taken back even when makemove reports an illegal move, because the position has to be
        // restored in both cases before the next move is tried.
        unmakemove(position);
    }
    return count;
}

std::string wordtext(Move m) {
    const int mover = sidetomove(position);
    // The word gives the mover as an index into the side to move's records, so the text must be
    // made before the move is played.
    const Square from = position.pieces[mover][movepiece(m)].pos;
    std::string text;
    text += char('a' + filenum(from));
    text += char('1' + ranknum(from));
    text += char('a' + filenum(moveto(m)));
    text += char('1' + ranknum(moveto(m)));
    if (moveflags(m) != 0) text += "/" + std::to_string(moveflags(m));
    return text;
}

int findword(const char *text) {
    const MoveList list = movesof();
    for (uint32_t i = 0; i < list.moves; i++) {
        // The flag suffix takes part in the match: "e2e4" does not find a word whose text is
        // "e2e4/5".
        if (wordtext(list.move[i]) == text) return int(i);
    }
    return -1;
}

PositionSnapshot snapshot() {
    PositionSnapshot s;
    // Whatever the loops below do not fill, such as listnum beyond listlen, is then zero instead
    // of indeterminate.
    std::memset(&s, 0, sizeof s);
    std::memcpy(s.board, position.board, sizeof s.board);
    std::memcpy(s.occupied, position.occupied, sizeof s.occupied);
    std::memcpy(s.pieceset, position.pieceset, sizeof s.pieceset);
    for (int c = WHITE; c <= BLACK; c++) {
        for (int i = 0; i < MAXPIECES; i++) {
            const PieceRecord &r = position.pieces[c][i];
            // Links are compared through the list walk below; the record's
            // own fields are what matters here.
            s.pieces[c][i].pos = r.pos;
            s.pieces[c][i].type = r.type;
            s.pieces[c][i].num = r.num;
        }
        s.npieces[c] = position.npieces[c];
        int len = 0;
        // The bound on len keeps writes inside listnum and ends the walk even if damaged links
        // form a cycle.
        for (const PieceRecord *r = firstpiece(position, c); r != nullptr && len < MAXPIECES; r = nextpiece(position, c, r)) {
            s.listnum[c][len++] = r->num;
        }
        s.listlen[c] = len;
    }
    s.blackmove = position.blackmove;
    memcpy(s.castle, position.castle, sizeof s.castle);
    s.enpassant = position.enpassant;
    s.hash = position.hash;
    s.omoves = position.omoves;
    s.movenum = position.movenum;
    return s;
}

std::string comparesnapshots(const PositionSnapshot &a, const PositionSnapshot &b) {
    char text[160];
    for (int sq = 0; sq < BOARDSIZE; sq++) {
        if (a.board[sq] != b.board[sq]) {
            std::snprintf(text, sizeof text, "board[%02X] %02X != %02X", sq, a.board[sq], b.board[sq]);
            return text;
        }
    }
    if (memcmp(a.occupied, b.occupied, sizeof a.occupied) != 0 || memcmp(a.pieceset, b.pieceset, sizeof a.pieceset) != 0) {
        return "sets of squares differ";
    }
    for (int c = WHITE; c <= BLACK; c++) {
        for (int i = 0; i < MAXPIECES; i++) {
            const PieceRecord &x = a.pieces[c][i], &y = b.pieces[c][i];
            // Compared field by field because snapshot copies just these three from a record.
            if (x.pos != y.pos || x.type != y.type || x.num != y.num) {
                std::snprintf(text, sizeof text, "record %d/%d differs", c, i);
                return text;
            }
        }
        if (a.npieces[c] != b.npieces[c]) return "npieces differs";
        if (a.listlen[c] != b.listlen[c]) return "list length differs";
        // The lengths are known to be equal here, so one bound serves both lists.
        for (int i = 0; i < a.listlen[c]; i++) {
            if (a.listnum[c][i] != b.listnum[c][i]) {
                std::snprintf(text, sizeof text, "list %d order differs at %d", c, i);
                return text;
            }
        }
    }
    if (a.blackmove != b.blackmove) return "blackmove differs";
    if (memcmp(a.castle, b.castle, sizeof a.castle) != 0) return "castling flags differ";
    if (a.enpassant != b.enpassant) return "enpassant differs";
    if (a.hash != b.hash) return "hash differs";
    if (a.omoves != b.omoves) return "omoves differs";
    if (a.movenum != b.movenum) return "movenum differs";
    return "";
}

// rebuildsets overwrites the position's own sets, so they are saved first, compared with the
// rebuilt ones and then put back. The position is unchanged even when the answer is false.
bool setsmatchboard() {
    Bitboard occupied[2], pieceset[2][8];
    std::memcpy(occupied, position.occupied, sizeof occupied);
    std::memcpy(pieceset, position.pieceset, sizeof pieceset);
    rebuildsets(position);
    const bool same = memcmp(occupied, position.occupied, sizeof occupied) == 0 &&
                      memcmp(pieceset, position.pieceset, sizeof pieceset) == 0;
    std::memcpy(position.occupied, occupied, sizeof occupied);
    std::memcpy(position.pieceset, pieceset, sizeof pieceset);
    return same;
}

void startcapture() {
    // Text buffered earlier must go to the real streams, or it would turn up in the capture.
    std::fflush(stdout);
    std::fflush(stderr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
}

Captured endcapture() {
    std::fflush(stdout);
    std::fflush(stderr);
    Captured c;
    // Fetching the text also ends the capture and restores the stream, so each startcapture needs
    // one endcapture, and pairs cannot be nested.
    c.out = testing::internal::GetCapturedStdout();
    c.err = testing::internal::GetCapturedStderr();
    return c;
}
