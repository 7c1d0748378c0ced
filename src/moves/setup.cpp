// A set-up made playable: the key computed and the consistency check (the
// FEN reader and every FEN tag come this way), and the start position, a
// constant copied for every game without one; placing the pieces is
// position/placing.h's.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "moves/moves.h"
#include "report/report.h"

namespace {

// Placing order fixes the piece numbers: K 0, Q 1, R 2 (a) 3 (h), B 4 (c)
// 5 (f), N 6 (b) 7 (g), pawns 8..15 from a to h.
constexpr Position buildstart() {
    constexpr int backtype[8] = {KING, QUEEN, ROOK, ROOK, BISHOP, BISHOP, KNIGHT, KNIGHT};
    constexpr int backfile[8] = {4, 3, 0, 7, 2, 5, 1, 6};
    Position pos{};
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
    // No piece gives check or pins at the start; the key depends on the
    // run's tables and is worked out for each copy.
    pos.checkers = 0;
    pos.pinned = 0;
    return pos;
}

// Built by the compiler, so it is read-only data like any table.
constexpr Position START = buildstart();

}  // namespace

// Every PGN game without a FEN tag starts here: each call copies the start
// position, all but the history stacks, which a clear leaves as they are
// too. The key is worked out for each copy, as the key tables may be drawn
// again (the tests do). It always succeeds; the tests hold the start
// position against the consistency checker.
int startposition(Position &pos) {
    memcpy(static_cast<void *>(&pos), &START, offsetof(Position, history));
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
