// Castling by Chess960 rules: king and rook go from wherever the set-up put
// them (the rook's square is Position::castlerook) to the standard targets,
// g and f or c and d. Standard positions keep their own inlined paths in the
// generators and the judges; these run only where Position::chess960 is set.
#pragma once

#include "moves/moves.h"

// The king's and the rook's squares after the colour castles to the side.
constexpr Square castlekingtarget(int colour, int side) {
    return makesquare(side == SHORTSIDE ? 6 : 2, colour == WHITE ? 0 : 7);
}
constexpr Square castlerooktarget(int colour, int side) {
    return makesquare(side == SHORTSIDE ? 5 : 3, colour == WHITE ? 0 : 7);
}
constexpr int castlekind(int side) { return side == SHORTSIDE ? KIND_SHORT : KIND_LONG; }
constexpr bool iscastlekind(int kind) { return kind == KIND_SHORT || kind == KIND_LONG; }

// Whether the colour may castle to the side as far as the board goes: the
// right held, its rook on its square, the king on its back rank, and every
// square between king, rook and their targets empty but for those two.
bool castlingopen(const Position &pos, int colour, int side, Square kingsq);
// The castling words of the king (number and square) that genmoves lists,
// short first, written from out on; returns the cursor after them.
Move *castlings960(const Position &pos, Move *out, int colour, int kingnum, Square kingsq);
// makemove's board work for a Chess960 castling of the king R from f, but
// for the king's keys and the rights. makemove has shifted the king to its
// target as for any move (over its rook, perhaps); this puts the board back
// and moves king and rook together, with the rook's keys. Returns 1 when a
// square of the king's path, its origin and target included, is attacked
// before the move (whether the king stands in check after it is makemove's
// test).
int castle960(Position &pos, PieceRecord *R, Square f, int side);
// unmakemove's inverse of it, after unmakemove has shifted the king back from
// its target t: the king on its origin, the rook on its square.
void uncastle960(Position &pos, PieceRecord *R, Square t, int side);
