// A set-up made playable: the key computed and the consistency check. The start position, the FEN reader and every PGN game
// come this way; placing the pieces is position/setup.cpp's.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "moves/moves.h"
#include "report/report.h"

namespace {

// Placing order fixes the piece numbers: K 0, Q 1, R 2 (a) 3 (h), B 4 (c)
// 5 (f), N 6 (b) 7 (g), pawns 8..15 from a to h.
int buildstart(Position &pos) {
    static const int backtype[8] = {KING, QUEEN, ROOK, ROOK, BISHOP, BISHOP, KNIGHT, KNIGHT};
    static const int backfile[8] = {4, 3, 0, 7, 2, 5, 1, 6};
    clearposition(pos);
    for (int colour = WHITE; colour <= BLACK; colour++) {
        const int backrank = colour == WHITE ? 0 : 7;
        const int pawnrank = colour == WHITE ? 1 : 6;
        for (int i = 0; i < 8; i++) placepiece(pos, backtype[i], makesquare(backfile[i], backrank), colour);
        for (int file = 0; file < 8; file++) placepiece(pos, PAWN, makesquare(file, pawnrank), colour);
    }
    for (int colour = WHITE; colour <= BLACK; colour++) {
        pos.castle[colour][SHORTSIDE] = pos.castle[colour][LONGSIDE] = 1;
    }
    pos.enpassant = 0;
    pos.blackmove = 0;
    // The start position passes its check: there is nothing to tell.
    MessageSink quiet{};
    quiet.muted = true;
    return finishsetup(quiet, pos);
}

// The start position built once, with the result of its set-up.
struct BuiltStart {
    Position pos;
    int rc;
};

BuiltStart buildstartonce() {
    BuiltStart b;
    b.rc = buildstart(b.pos);
    return b;
}

}  // namespace

// Every PGN game without a FEN tag starts here: the position is set up and
// checked once, and each call copies it, all but the history stacks, which
// a clear leaves as they are too. The key is worked out for each copy, as
// the key tables may be drawn again (the tests do).
int startposition(Position &pos) {
    static const BuiltStart start = buildstartonce();
    if (start.rc != 0) return 1;
    memcpy(static_cast<void *>(&pos), &start.pos, offsetof(Position, history));
    pos.omoves = 0;
    pos.refused = 0;
    pos.movenum = 1;
    pos.Hmove = 0;
    pos.hash = fullhash(pos);
    return 0;
}

// On a failed check the position stays as it is. A position in which the side that just moved is still in check cannot
// arise in a game, and its move list would hold king captures that make and
// unmake cannot play, so it is refused as well.
int finishsetup(MessageSink &sink, Position &pos) {
    pos.hash = fullhash(pos);
    findkingconstraints(pos);
    if (printfindings(sink, checkposition(pos)) != 0) return 1;
    if (incheck(pos, sidetomove(pos) ^ 1)) {
        printout(sink, "Illegal position: the side not to move is in check !\n");
        return 1;
    }
    return 0;
}
