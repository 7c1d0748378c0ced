// The last ply of a tree count: the moves of the position whose moves are the
// leaves, counted as genmoves would generate them and each judged as makemove
// would judge it, without making it and without touching the MoveList. The
// sets of squares beside the board give each piece's targets as one word:
// its generated moves are the word's squares, and its legal ones those that
// stay on its pin line and, in check, take the checker or step between. The
// king's steps are judged one by one with the king lifted; castling and en
// passant, whose tests are unusual, as makemove judges them. The counter
// reads a copy of the sets, so the ply above can hand it each of its moves'
// positions without making the moves (childleafcounts). The counters that
// add these up are search/treecount.cpp's.
#include "moves/leafcount.h"

using namespace leafdetail;

COUNTBUILDS void lastplycount(Position &pos, LeafCount &n) {
    LeafView v;
    viewof(pos, sidetomove(pos), v);
    // The checks and pins the position keeps are those of the king heading
    // the list, which the view's king is.
    knowconstraints(pos);
    KingConstraints kept;
    const KingConstraints *known = nullptr;
    if (pos.checkers != NOCONSTRAINTS) {
        kept = keptconstraints(pos, bitindex(v.kingsq));
        known = &kept;
    }
    if (sidetomove(pos) == WHITE) countleaves<WHITE, true>(pos, v, known, n);
    else countleaves<BLACK, true>(pos, v, known, n);
}
