// Pseudo-legal move generation. The order of the MoveList is visible to the
// user (moves are chosen by their index), so it is fixed: the piece list from
// its head, and within each piece the direction orders below. Legality is
// left to makemove.
#include <cstring>

#include "moves/moves.h"

namespace {

// The generators run for every node of every search, so each is compiled
// once per colour and writes through a cursor it is handed and hands back.
// The array has room for MOVESTORE words, more than 16 pieces can produce
// (nine queens and seven other pieces stay below 450), so the writes need no
// bound test; a stepping piece's word is written before it is known to count
// and only the cursor decides, which leaves at most one word of slack used.

// The word of base (a piece number alone, from makemoveword) to a square,
// with flag bits.
inline Move word(Move base, int target, int flags) { return Move(base | target << MOVETOPOS | flags); }

// For an on-board square: occupied by the side not to move. The colour bit
// is tested in place: cellcolour's shift costs the black generator code.
template <int C>
inline bool isenemy(uint8_t cell) {
    return cell != EMPTY && (cell & CELLCOLOURBIT) != colourbit(C);
}

// A promoting pawn gives four words, queen first.
inline Move *addpawnmove(Move *out, Move base, int target, int capture, bool promotion) {
    if (!promotion) {
        *out++ = word(base, target, capture);
        return out;
    }
    out[0] = word(base, target, KIND_PROMQ | capture);
    out[1] = word(base, target, KIND_PROMR | capture);
    out[2] = word(base, target, KIND_PROMB | capture);
    out[3] = word(base, target, KIND_PROMN | capture);
    return out + 4;
}

// One sliding direction, nearest square first; stops at the first piece.
template <int C>
inline Move *genray(Move *out, const uint8_t *board, Move base, int from, int step, int kind) {
    for (int s = (from + step) & 0xFF; onboard(s); s = (s + step) & 0xFF) {
        const uint8_t cell = board[s];
        if (cell == EMPTY) {
            *out++ = word(base, s, kind);
            continue;
        }
        if (isenemy<C>(cell)) *out++ = word(base, s, kind | CAPTURE);
        break;
    }
    return out;
}

// A stepping piece's target: empty gives the kind, enemy the capture flags.
template <int C>
inline Move *genstep(Move *out, const uint8_t *board, Move base, int from, int step, int kind) {
    const int s = (from + step) & 0xFF;
    if (!onboard(s)) return out;
    const uint8_t cell = board[s];
    *out = word(base, s, cell == EMPTY ? kind : kind | CAPTURE);
    return out + (cell == EMPTY || isenemy<C>(cell));
}

// Castling needs only the flag and empty squares between king and rook; the
// attacked squares are tested by makemove after the move.
template <int C>
inline Move *genking(Move *out, const uint8_t *board, Move base, int from) {
    const int home = C == WHITE ? 0 : 7;  // rank of the back row
    const bool shortright = position.castle[C][SHORTSIDE];
    const bool longright = position.castle[C][LONGSIDE];
    if (shortright && board[makesquare(5, home)] == EMPTY && board[makesquare(6, home)] == EMPTY) {
        *out++ = word(base, makesquare(6, home), KIND_SHORT);
    }
    if (longright && board[makesquare(3, home)] == EMPTY && board[makesquare(2, home)] == EMPTY &&
        board[makesquare(1, home)] == EMPTY) {
        *out++ = word(base, makesquare(2, home), KIND_LONG);
    }
    out = genstep<C>(out, board, base, from, UP, KIND_KING);
    out = genstep<C>(out, board, base, from, DOWN, KIND_KING);
    out = genstep<C>(out, board, base, from, RIGHT + DOWN, KIND_KING);
    out = genstep<C>(out, board, base, from, LEFT + UP, KIND_KING);
    out = genstep<C>(out, board, base, from, RIGHT, KIND_KING);
    out = genstep<C>(out, board, base, from, LEFT, KIND_KING);
    out = genstep<C>(out, board, base, from, RIGHT + UP, KIND_KING);
    return genstep<C>(out, board, base, from, LEFT + DOWN, KIND_KING);
}

template <int C>
inline Move *genlines(Move *out, const uint8_t *board, Move base, int from, int kind) {
    out = genray<C>(out, board, base, from, UP, kind);
    out = genray<C>(out, board, base, from, DOWN, kind);
    out = genray<C>(out, board, base, from, RIGHT, kind);
    return genray<C>(out, board, base, from, LEFT, kind);
}

template <int C>
inline Move *gendiagonals(Move *out, const uint8_t *board, Move base, int from) {
    out = genray<C>(out, board, base, from, RIGHT + DOWN, KIND_NORMAL);
    out = genray<C>(out, board, base, from, LEFT + UP, KIND_NORMAL);
    out = genray<C>(out, board, base, from, RIGHT + UP, KIND_NORMAL);
    return genray<C>(out, board, base, from, LEFT + DOWN, KIND_NORMAL);
}

template <int C>
inline Move *genknight(Move *out, const uint8_t *board, Move base, int from) {
    out = genstep<C>(out, board, base, from, RIGHT + 2 * DOWN, KIND_NORMAL);
    out = genstep<C>(out, board, base, from, RIGHT + 2 * UP, KIND_NORMAL);
    out = genstep<C>(out, board, base, from, 2 * RIGHT + DOWN, KIND_NORMAL);
    out = genstep<C>(out, board, base, from, 2 * RIGHT + UP, KIND_NORMAL);
    out = genstep<C>(out, board, base, from, LEFT + 2 * UP, KIND_NORMAL);
    out = genstep<C>(out, board, base, from, LEFT + 2 * DOWN, KIND_NORMAL);
    out = genstep<C>(out, board, base, from, 2 * LEFT + UP, KIND_NORMAL);
    return genstep<C>(out, board, base, from, 2 * LEFT + DOWN, KIND_NORMAL);
}

// Captures first (towards the a-file, then the h-file), then the push and
// the double step. The on-board test of the push matters only for a position
// that failed its check (a pawn on its last rank).
template <int C>
inline Move *genpawn(Move *out, const uint8_t *board, Move base, int from) {
    constexpr int forward = C == WHITE ? UP : DOWN;
    const int rank = ranknum(Square(from));
    const bool promotion = rank == (C == WHITE ? 6 : 1);
    const int captures[2] = {(from + forward + LEFT * forward) & 0xFF, (from + forward + RIGHT * forward) & 0xFF};
    for (int s : captures) {
        if (!onboard(s)) continue;
        const uint8_t cell = board[s];
        if (cell == EMPTY) {
            if (position.enpassant != 0 && position.enpassant == s) *out++ = word(base, s, KIND_EP);
        } else if (isenemy<C>(cell)) {
            out = addpawnmove(out, base, s, CAPTURE, promotion);
        }
    }
    const int push = (from + forward) & 0xFF;
    if (!onboard(push) || board[push] != EMPTY) return out;
    out = addpawnmove(out, base, push, 0, promotion);
    if (rank == (C == WHITE ? 1 : 6)) {
        const int twice = (push + forward) & 0xFF;
        if (onboard(twice) && board[twice] == EMPTY) *out++ = word(base, twice, KIND_DOUBLE);
    }
    return out;
}

template <int C>
Move *genall(Move *out) {
    const uint8_t *board = position.board;
    for (const PieceRecord *r = firstpiece(position, C); r != nullptr; r = nextpiece(position, C, r)) {
        const Move base = makemoveword(r->num, 0, 0);
        const int from = r->pos;
        switch (r->type) {
        case KING: out = genking<C>(out, board, base, from); break;
        case QUEEN:
            out = gendiagonals<C>(out, board, base, from);
            out = genlines<C>(out, board, base, from, KIND_NORMAL);
            break;
        case ROOK: out = genlines<C>(out, board, base, from, KIND_ROOK); break;
        case BISHOP: out = gendiagonals<C>(out, board, base, from); break;
        case KNIGHT: out = genknight<C>(out, board, base, from); break;
        case PAWN: out = genpawn<C>(out, board, base, from); break;
        default: break;
        }
    }
    return out;
}

// ---- The lists of the path.
//
// The searches regenerate a parent's list after each child, whose own list
// overwrote it, so most generations in a search repeat one made a moment
// before. A list depends only on what generation reads: the side to move, the
// castling flags, en passant, the board, and the records of the side's list
// in their order. Each depth of the history keeps the last list generated
// there with a copy of all of that, and hands it back when every part agrees;
// the key only rejects quickly. A position generated once (a game replay)
// pays for a key written; the full copy is taken when the same key comes
// back at that depth.

constexpr int GENCACHESLOTS = 64;  // depths told apart; deeper ones share slots

struct GenCacheEntry {
    HashKey hash;  // key of the position last generated at this depth
    bool full;     // the fields below hold that position and its list
    int32_t blackmove;
    int32_t castle[2][2];
    Square enpassant;
    uint8_t board[BOARDSIZE];
    uint32_t nrecords;  // records of the side's list
    uint32_t recordstate[MAXPIECES];  // pos, type and num (its index: which record) of each
    uint32_t moves;
    Move move[MOVESTORE];
};
GenCacheEntry gencache[GENCACHESLOTS];

inline uint32_t recordstate(const PieceRecord *r) { return uint32_t(r->pos) | uint32_t(r->type) << 8 | uint32_t(r->num) << 16; }


bool samesource(const GenCacheEntry &e) {
    if (e.blackmove != position.blackmove || memcmp(e.castle, position.castle, sizeof e.castle) != 0 ||
        e.enpassant != position.enpassant ||
        memcmp(e.board, position.board, sizeof e.board) != 0) {
        return false;
    }
    uint32_t k = 0;
    const int side = sidetomove();
    for (const PieceRecord *r = firstpiece(position, side); r != nullptr; r = nextpiece(position, side, r), k++) {
        if (k >= e.nrecords || e.recordstate[k] != recordstate(r)) return false;
    }
    return k == e.nrecords;
}

// Keeps the position and the list just generated; a list longer than a side
// can have (a broken set-up) is not kept.
void keep(GenCacheEntry &e) {
    uint32_t k = 0;
    const int side = sidetomove();
    for (const PieceRecord *r = firstpiece(position, side); r != nullptr; r = nextpiece(position, side, r), k++) {
        if (k >= uint32_t(MAXPIECES)) {
            e.full = false;
            return;
        }
        e.recordstate[k] = recordstate(r);
    }
    const uint32_t moves = position.movelist.moves;
    if (moves > uint32_t(MOVESTORE)) {
        e.full = false;
        return;
    }
    e.nrecords = k;
    e.blackmove = position.blackmove;
    memcpy(e.castle, position.castle, sizeof e.castle);
    e.enpassant = position.enpassant;
    memcpy(e.board, position.board, sizeof e.board);
    e.moves = moves;
    memcpy(e.move, position.movelist.move, moves * sizeof(Move));
    e.full = true;
}

void generate() {
    Move *const first = position.movelist.move;
    Move *const end = position.blackmove ? genall<BLACK>(first) : genall<WHITE>(first);
    position.movelist.moves = uint32_t(end - first);
}

}  // namespace

void genmoves() {
    GenCacheEntry &e = gencache[position.omoves % GENCACHESLOTS];
    if (e.hash != position.hash) {
        generate();
        e.hash = position.hash;
        e.full = false;
        return;
    }
    if (e.full && samesource(e)) {
        memcpy(position.movelist.move, e.move, e.moves * sizeof(Move));
        position.movelist.moves = e.moves;
        return;
    }
    generate();
    keep(e);
}
