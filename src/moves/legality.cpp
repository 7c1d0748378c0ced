// Legality without making the moves, answering exactly what makemove would:
// the count of a position's moves (a game replay with legal counts asks
// this in every position, where a make and unmake per move would cost many
// times more), which is the last-ply counter's, and one move on its own for
// the move parser and the searches. The moves whose test is unusual are
// still made.
#include <cstring>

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
inline __attribute__((always_inline)) const PieceRecord *headking(const Position &pos, int mover) {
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

// makemove's answer: the king that heads the list is not attacked after the
// move. A king's step is asked of the sets with the king lifted (a piece it
// takes attacks nothing on its own square); any other piece is judged from
// the position's checks and pins (worked out here if it does not know them
// yet: a search asks of many moves of one position).
int movelegal(Position &pos, Move m) {
    if (pos.omoves >= unsigned(MAXHISTORY)) return 0;
    const int mover = sidetomove(pos);
    const int enemy = mover ^ 1;
    const PieceRecord *king = headking(pos, mover);
    const PieceRecord &r = pos.pieces[mover][movepiece(m)];
    if (king == nullptr || !onboard(r.pos) || unusual(pos, m)) return makesure(pos, m);
    const Bitboard occupied = pos.occupied[WHITE] | pos.occupied[BLACK];
    const Bitboard frombit = squarebit(r.pos), tobit = squarebit(moveto(m));
    if (movepiece(m) == king->num) return !setattacked(pos.pieceset[enemy], bitindex(moveto(m)), occupied ^ frombit, enemy);
    const int kingbit = bitindex(king->pos);
    knowconstraints(pos);
    if (pos.checkers != NOCONSTRAINTS) return keepsking(keptconstraints(pos, kingbit), kingbit, bitindex(r.pos), bitindex(moveto(m)));
    Bitboard theirs[8];
    for (int type = 0; type < 8; type++) theirs[type] = pos.pieceset[enemy][type] & ~tobit;
    return !setattacked(theirs, kingbit, (occupied & ~frombit) | tobit, enemy);
}

namespace {

constexpr Bitboard NOTFILEA = ~0x0101010101010101ull;
constexpr Bitboard NOTFILEH = ~0x8080808080808080ull;

// A pawn set's targets, the mover being C: the pushes, the double steps from
// the second rank and the captures of the enemies given.
template <int C>
ATTACKINLINE Bitboard pawntargets(Bitboard pawns, Bitboard occupied, Bitboard enemies) {
    const auto forward = [](Bitboard b, int by) { return C == WHITE ? b << by : b >> by; };
    constexpr Bitboard SECOND = C == WHITE ? 0xFF00ull : 0xFF000000000000ull;
    const Bitboard push = forward(pawns, 8) & ~occupied;
    const Bitboard twice = forward(forward(pawns & SECOND, 8) & ~occupied, 8) & ~occupied;
    const Bitboard west = forward(pawns & NOTFILEA, C == WHITE ? 7 : 9);
    const Bitboard east = forward(pawns & NOTFILEH, C == WHITE ? 9 : 7);
    return push | twice | ((west | east) & enemies);
}

// The sets a reply test reads: the position's own, or those after a move.
struct ReplySets {
    const Bitboard *occupied;  // [colour]
    const Bitboard (*piece)[8];  // [colour][type]
};

// Whether a piece other than the king has a move that keeps the king safe,
// castling and en passant aside; taking a king is not looked at.
template <int C>
ATTACKINLINE bool piecemoves(const ReplySets &v, const KingConstraints &k, int kingbit, Bitboard occupied) {
    const Bitboard *mine = v.piece[C];
    const Bitboard targets = ~v.occupied[C] & ~v.piece[C ^ 1][KING] & k.evasions;
    const Bitboard enemies = v.occupied[C ^ 1];
    const Bitboard free = ~k.pinned;
    if (pawntargets<C>(mine[PAWN] & free, occupied, enemies) & targets) return true;
    for (Bitboard b = mine[KNIGHT] & free; b != 0; b &= b - 1) {
        if (attacktables.knight[firstbit(b)] & targets) return true;
    }
    for (Bitboard b = (mine[BISHOP] | mine[QUEEN]) & free; b != 0; b &= b - 1) {
        if (bishopreach(firstbit(b), occupied) & targets) return true;
    }
    for (Bitboard b = (mine[ROOK] | mine[QUEEN]) & free; b != 0; b &= b - 1) {
        if (rookreach(firstbit(b), occupied) & targets) return true;
    }
    // A pinned piece moves along its pin line only; a pinned knight never.
    for (Bitboard b = k.pinned & ~mine[KNIGHT]; b != 0; b &= b - 1) {
        const int sq = firstbit(b);
        const Bitboard bit = Bitboard(1) << sq;
        Bitboard reach;
        if (mine[PAWN] & bit) reach = pawntargets<C>(bit, occupied, enemies);
        else if (mine[BISHOP] & bit) reach = bishopreach(sq, occupied);
        else if (mine[ROOK] & bit) reach = rookreach(sq, occupied);
        else reach = bishopreach(sq, occupied) | rookreach(sq, occupied);
        if (reach & targets & attacktables.line[kingbit][sq]) return true;
    }
    return false;
}

// Whether the sets show C a move that keeps its king on kingbit safe,
// castling, en passant and the taking of a king aside; known holds the
// checks and pins where they are known, else null.
template <int C>
ATTACKINLINE bool foundreply(const ReplySets &v, int kingbit, const KingConstraints *known) {
    constexpr int E = C ^ 1;
    const Bitboard own = v.occupied[C];
    const Bitboard occupied = own | v.occupied[E];
    const Bitboard *theirs = v.piece[E];
    KingConstraints k;
    if (known != nullptr) k = *known;
    else findconstraints(theirs, own, occupied, kingbit, E, k);
    // Out of check another piece's move is the likelier find; in check the
    // king's step.
    if (k.checkers == 0 && piecemoves<C>(v, k, kingbit, occupied)) return true;
    const Bitboard lifted = occupied ^ (Bitboard(1) << kingbit);
    for (Bitboard t = attacktables.king[kingbit] & ~own & ~theirs[KING]; t != 0; t &= t - 1) {
        if (!setattacked(theirs, firstbit(t), lifted, E)) return true;
    }
    return k.checkers != 0 && k.evasions != 0 && piecemoves<C>(v, k, kingbit, occupied);
}

template <int C>
bool haslegal(Position &pos, const PieceRecord &king) {
    const ReplySets v{pos.occupied, pos.pieceset};
    const int kingbit = bitindex(king.pos);
    KingConstraints known;
    if (pos.checkers != NOCONSTRAINTS) known = keptconstraints(pos, kingbit);
    if (foundreply<C>(v, kingbit, pos.checkers != NOCONSTRAINTS ? &known : nullptr)) return true;
    // Castling, en passant and the taking of a king (or a side of other
    // than one king) are left to the count.
    const Bitboard enemyking = pos.pieceset[C ^ 1][KING];
    if (pos.enpassant == 0 && !pos.castle[C][SHORTSIDE] && !pos.castle[C][LONGSIDE] && enemyking != 0 &&
        onebit(enemyking) && !setattacked(pos.pieceset[C], firstbit(enemyking), pos.occupied[WHITE] | pos.occupied[BLACK], C)) {
        return false;
    }
    return legalcount(pos) != 0;
}

// The reply test after move m of the side to move C, on the sets the move
// leaves, the replier's king sound.
template <int C>
bool replyafter(const Position &pos, Move m, const PieceRecord &king) {
    constexpr int E = C ^ 1;
    Bitboard occupied[2] = {pos.occupied[0], pos.occupied[1]};
    Bitboard piece[2][8];
    memcpy(piece, pos.pieceset, sizeof piece);
    const PieceRecord &r = pos.pieces[C][movepiece(m)];
    const Bitboard frombit = squarebit(r.pos), tobit = squarebit(moveto(m));
    occupied[C] ^= frombit | tobit;
    piece[C][r.type & TYPEMASK] ^= frombit;
    piece[C][ispromotion(m) ? promotype(movekind(m)) : r.type & TYPEMASK] ^= tobit;
    if (iscapture(m)) {
        const int taken = celltype(pos.board[moveto(m)]);
        if (taken == KING) return false;
        occupied[E] ^= tobit;
        piece[E][taken] ^= tobit;
    }
    return foundreply<E>(ReplySets{occupied, piece}, bitindex(king.pos), nullptr);
}

}  // namespace

bool haslegalmove(Position &pos) {
    if (pos.omoves >= unsigned(MAXHISTORY)) return false;
    const int mover = sidetomove(pos);
    const PieceRecord *king = headking(pos, mover);
    if (king == nullptr || pos.pieceset[mover][KING] != squarebit(king->pos)) return legalcount(pos) != 0;
    return mover == WHITE ? haslegal<WHITE>(pos, *king) : haslegal<BLACK>(pos, *king);
}

bool replyfound(const Position &pos, Move m) {
    if (pos.omoves + 1 >= unsigned(MAXHISTORY)) return false;
    const int mover = sidetomove(pos);
    const int kind = movekind(m);
    if (kind == KIND_SHORT || kind == KIND_LONG || kind == KIND_EP || kind == KIND_DOUBLE) return false;
    const PieceRecord *king = headking(pos, mover ^ 1);
    if (king == nullptr || pos.pieceset[mover ^ 1][KING] != squarebit(king->pos)) return false;
    return mover == WHITE ? replyafter<WHITE>(pos, m, *king) : replyafter<BLACK>(pos, m, *king);
}
