// Pseudo-legal move generation. The order of the MoveList is visible to the
// user (moves are chosen by their index), so it is fixed: the piece list from
// its head, and within each piece the direction orders below. Legality is
// left to makemove.
#include "moves/castling.h"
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
inline Move *gencastling(const Position &pos, Move *out, const uint8_t *board, Move base) {
    const int home = C == WHITE ? 0 : 7;  // rank of the back row
    const bool shortright = pos.castle[C][SHORTSIDE];
    const bool longright = pos.castle[C][LONGSIDE];
    if (shortright && board[makesquare(5, home)] == EMPTY && board[makesquare(6, home)] == EMPTY) {
        *out++ = word(base, makesquare(6, home), KIND_SHORT);
    }
    if (longright && board[makesquare(3, home)] == EMPTY && board[makesquare(2, home)] == EMPTY &&
        board[makesquare(1, home)] == EMPTY) {
        *out++ = word(base, makesquare(2, home), KIND_LONG);
    }
    return out;
}

template <int C>
inline Move *genking(const Position &pos, Move *out, const uint8_t *board, Move base, int from) {
    if (pos.chess960) [[unlikely]] {
        out = castlings960(pos, out, C, movepiece(base), Square(from));
    } else {
        out = gencastling<C>(pos, out, board, base);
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
inline Move *genpawn(const Position &pos, Move *out, const uint8_t *board, Move base, int from) {
    constexpr int forward = C == WHITE ? UP : DOWN;
    const int rank = ranknum(Square(from));
    const bool promotion = rank == (C == WHITE ? 6 : 1);
    const int captures[2] = {(from + forward + LEFT * forward) & 0xFF, (from + forward + RIGHT * forward) & 0xFF};
    for (int s : captures) {
        if (!onboard(s)) continue;
        const uint8_t cell = board[s];
        if (cell == EMPTY) {
            if (pos.enpassant != 0 && pos.enpassant == s) *out++ = word(base, s, KIND_EP);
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
Move *genall(const Position &pos, Move *out) {
    const uint8_t *board = pos.board;
    for (const PieceRecord *r = firstpiece(pos, C); r != nullptr; r = nextpiece(pos, C, r)) {
        const Move base = makemoveword(r->num, 0, 0);
        const int from = r->pos;
        switch (r->type) {
        case KING: out = genking<C>(pos, out, board, base, from); break;
        case QUEEN:
            out = gendiagonals<C>(out, board, base, from);
            out = genlines<C>(out, board, base, from, KIND_NORMAL);
            break;
        case ROOK: out = genlines<C>(out, board, base, from, KIND_ROOK); break;
        case BISHOP: out = gendiagonals<C>(out, board, base, from); break;
        case KNIGHT: out = genknight<C>(out, board, base, from); break;
        case PAWN: out = genpawn<C>(pos, out, board, base, from); break;
        default: break;
        }
    }
    return out;
}

}  // namespace

void genmoves(const Position &pos, MoveList &list) {
    Move *const first = list.move;
    Move *const end = pos.blackmove ? genall<BLACK>(pos, first) : genall<WHITE>(pos, first);
    list.moves = uint32_t(end - first);
}
