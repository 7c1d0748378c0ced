// Legality without making the moves, answering exactly what makemove would:
// the count of a position's moves (a game replay with legal counts asks
// this in every position, where a make and unmake per move would cost many
// times more), which is the last-ply counter's, and one move on its own for
// the move parser and the searches. The moves whose test is unusual are
// still made.
#include "moves/attacktable.h"
#include "moves/moves.h"

using namespace attackdetail;

namespace {

// makemove's own answer, for the moves whose test is unusual.
inline bool makesure(Position &pos, Move m) {
    const int illegal = makemove(pos, m);
    unmakemove(pos);
    return illegal == 0;
}

// Castling tests three squares after king and rook have moved, en passant
// empties a square off the move's line, and taking a king (only in a broken
// set-up) leaves its side without a list head: makemove answers these.
inline bool unusual(const Position &pos, Move m) {
    const int kind = movekind(m);
    return kind == KIND_SHORT || kind == KIND_LONG || kind == KIND_EP ||
           (iscapture(m) && celltype(pos.board[moveto(m)]) == KING);
}

// The king heading the mover's list, standing where its cell says; null
// for a set-up that failed its check in that way.
const PieceRecord *headking(const Position &pos, int mover) {
    const PieceRecord *king = firstpiece(pos, mover);
    if (king == nullptr || king->type != KING || !onboard(king->pos) ||
        pos.board[king->pos] != makecell(king->num, mover, KING)) {
        return nullptr;
    }
    return king;
}

}  // namespace

uint32_t legalcount(Position &pos) {
    // makemove turns every move away while the history is full.
    if (pos.omoves >= unsigned(MAXHISTORY)) return 0;
    // One king heading its side's list: what the last-ply counter is made
    // for. Otherwise makemove answers each move.
    const int mover = sidetomove(pos);
    const PieceRecord *king = headking(pos, mover);
    if (king != nullptr && pos.pieceset[mover][KING] == squarebit(king->pos)) {
        LeafCount n;
        lastplycount(pos, n);
        return n.legal;
    }
    MoveList list;
    genmoves(pos, list);
    return forlegalmoves<MoveOrder::FIRST_TO_LAST>(pos, list, [](uint32_t) { return WALK_NEXT; }).legal;
}

// makemove tests the king that heads the list after the move, on the sets:
// so does this, with the sets as the move leaves them.
int movelegal(Position &pos, Move m) {
    if (pos.omoves >= unsigned(MAXHISTORY)) return 0;
    const int mover = sidetomove(pos);
    const int enemy = mover ^ 1;
    const PieceRecord *king = headking(pos, mover);
    const PieceRecord &r = pos.pieces[mover][movepiece(m)];
    if (king == nullptr || !onboard(r.pos) || unusual(pos, m)) return makesure(pos, m);
    const Bitboard occupied = pos.occupied[WHITE] | pos.occupied[BLACK];
    const Bitboard frombit = squarebit(r.pos), tobit = squarebit(moveto(m));
    const Bitboard after = (occupied & ~frombit) | tobit;
    const int kingbit = movepiece(m) == king->num ? bitindex(moveto(m)) : bitindex(king->pos);
    // A piece taken on the target attacks no more.
    Bitboard theirs[8];
    for (int type = 0; type < 8; type++) theirs[type] = pos.pieceset[enemy][type] & ~tobit;
    return !setattacked(theirs, kingbit, after, enemy);
}
