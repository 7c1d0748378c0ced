// Moves: the 16-bit move word, pseudo-legal generation, attack tests,
// make/unmake with incremental keys, the command-level moves (play, take
// back, redo), the walk over the legal moves and move text in algebraic
// notation.
#pragma once

#include "position/position.h"

// Move word (16 bits):
//   bits 0-3   kind (below)
//   bit 4      capture bit (16): the target holds an enemy piece; never for en passant
//   bits 5-11  target square
//   bits 12-15 number of the moving piece (side to move)
// A move names neither origin nor colour: it is read against the position it
// was generated for.
constexpr int KIND_NORMAL = 0;     // queen, bishop, knight; pawn steps and captures
constexpr int KIND_SHORT = 1;      // short castling
constexpr int KIND_LONG = 2;       // long castling
constexpr int KIND_KING = 3;       // any other king move
constexpr int KIND_ROOK = 4;       // any rook move
constexpr int KIND_DOUBLE = 5;     // pawn double step
constexpr int KIND_EP = 6;         // en passant capture
constexpr int KIND_PROMQ = 7;      // promotions: 7 queen, 8 rook, 9 bishop, 10 knight
constexpr int KIND_PROMR = 8;
constexpr int KIND_PROMB = 9;
constexpr int KIND_PROMN = 10;
constexpr int CAPTURE = 16;

constexpr int movekind(Move m) { return m & 15; }
constexpr int moveflags(Move m) { return m & 31; }
constexpr bool iscapture(Move m) { return (m & CAPTURE) != 0; }
constexpr Square moveto(Move m) { return Square((m >> 5) & 0x7F); }
constexpr int movepiece(Move m) { return m >> 12; }
constexpr Move makemoveword(int num, Square to, int flags) { return Move(num * 4096 + to * 32 + flags); }
constexpr bool ispromotion(Move m) { return movekind(m) >= KIND_PROMQ && movekind(m) <= KIND_PROMN; }
// Piece type a promotion kind turns the pawn into.
constexpr int promotype(int kind) { return kind - KIND_PROMQ + QUEEN; }

// ---- movegen.cpp
void genmoves();

// ---- attacks.cpp
int attacked(Square t, int colour);
int lineattack(Square f, Square t);
int diagattack(Square f, Square t);
// Whether the king of the colour is attacked.
inline int incheck(int colour) { return attacked(position.list[colour]->pos, colour ^ 1); }

// ---- legality.cpp
// How many moves of the MoveList makemove would accept, judged without
// making them; the position and the list are unchanged.
uint32_t legalcount();
// Whether makemove would accept the move (a word of the current MoveList),
// judged without making it.
int movelegal(Move m);

// ---- lastply.cpp
// The moves of the side to move that would be the leaves of a tree count.
struct LeafCount {
    uint32_t pseudo;  // moves genmoves would list
    uint32_t legal;   // of those, moves makemove would accept
    bool incheck;     // the side to move is in check
};
// Counted without making them and without touching the MoveList; the
// mover's list must start with its king.
LeafCount lastplycount();

// ---- makemove.cpp
// Home squares by colour, for castling.
constexpr Square KINGHOME[2] = {0x40, 0x47};
constexpr Square SHORTCORNER[2] = {0x70, 0x77};  // rook before short castling
constexpr Square SHORTROOK[2] = {0x50, 0x57};    // rook after short castling
constexpr Square LONGCORNER[2] = {0x00, 0x07};
constexpr Square LONGROOK[2] = {0x30, 0x37};
int makemove(Move m);   // 0 legal, 1 illegal (made all the same: unmake it)
void unmakemove();
void pushunmade();
int playmove(unsigned i);
int takeback();
int redomove();

// ---- the legal-move walk (a template here, so that each body is compiled
// into its loop: the walk costs no call and allocates nothing)
// forlegalmoves<order>([pick,] body) goes through the MoveList in the order.
// pick(i), when given, looks at move i before it is made; false passes the
// move by, neither made nor counted. A picked move is made; makemove's
// illegal ones are unmade at once and counted. body(i) runs while a legal
// move is made and answers WALK_NEXT or a sum of the bits below; the walk
// unmakes the move after it.
enum class MoveOrder { FIRST_TO_LAST, LAST_TO_FIRST };
constexpr int WALK_NEXT = 0;    // the MoveList is still the one walked: on to the next move
constexpr int WALK_RELIST = 1;  // body generated another list: the walked one is generated again after the unmake
constexpr int WALK_STOP = 2;    // no further move
struct LegalWalk {
    uint32_t legal;    // moves body ran for
    uint32_t illegal;  // picked moves makemove turned away
    bool stopped;      // a body answered WALK_STOP
};
template <MoveOrder order, class Pick, class Body>
inline LegalWalk forlegalmoves(Pick pick, Body body) {
    LegalWalk walk{0, 0, false};
    const uint32_t n = position.movelist.moves;
    for (uint32_t k = 0; k < n; k++) {
        const uint32_t i = order == MoveOrder::FIRST_TO_LAST ? k : n - 1 - k;
        if (!pick(i)) continue;
        if (makemove(position.movelist.move[i])) {
            unmakemove();
            walk.illegal++;
            continue;
        }
        walk.legal++;
        const int step = body(i);
        unmakemove();
        if (step & WALK_RELIST) genmoves();
        if (step & WALK_STOP) {
            walk.stopped = true;
            break;
        }
    }
    return walk;
}
template <MoveOrder order, class Body>
inline LegalWalk forlegalmoves(Body body) {
    return forlegalmoves<order>([](uint32_t) { return true; }, body);
}

// ---- setup.cpp: a placed position made playable
// The start position with its key and move list; 0 done, 1 failed check.
int startposition(uint32_t seed);
// Key, consistency check and move list after the pieces are placed; 0
// playable, 1 refused (reported, no moves generated).
int finishsetup();

// ---- movetext.cpp
constexpr int MOVETEXTSIZE = 8;  // longest text (Qa1xb2+) is 7 characters
int movetext(unsigned i, char *buffer, int full);
int ambiguity(unsigned i);
void listmoves();
