// Moves: the 16-bit move word, pseudo-legal generation, attack tests,
// make/unmake with incremental keys, the command-level moves (play, take
// back, redo), the walk over the legal moves and move text in algebraic
// notation.
#pragma once

#include "position/position.h"

// The kinds and fields of the move word, whose layout and widths are in
// position/position.h.
constexpr int KIND_NORMAL = 0;  // queen, bishop, knight; pawn steps and captures
constexpr int KIND_SHORT = 1;   // short castling
constexpr int KIND_LONG = 2;    // long castling
constexpr int KIND_KING = 3;    // any other king move
constexpr int KIND_ROOK = 4;    // any rook move
constexpr int KIND_DOUBLE = 5;  // pawn double step
constexpr int KIND_EP = 6;      // en passant capture
constexpr int KIND_PROMQ = 7;   // promotions: 7 queen, 8 rook, 9 bishop, 10 knight
constexpr int KIND_PROMR = 8;
constexpr int KIND_PROMB = 9;
constexpr int KIND_PROMN = 10;
constexpr int CAPTURE = 1 << MOVEKINDBITS;  // 16

constexpr int movekind(Move m) { return m & MOVEKINDMASK; }
constexpr int moveflags(Move m) { return m & MOVEFLAGMASK; }
constexpr bool iscapture(Move m) { return (m & CAPTURE) != 0; }
constexpr Square moveto(Move m) { return Square((m >> MOVETOPOS) & SQUAREMASK); }
constexpr int movepiece(Move m) { return m >> MOVEPIECEPOS; }
constexpr Move makemoveword(int num, Square to, int flags) {
    return Move((num << MOVEPIECEPOS) + (to << MOVETOPOS) + flags);
}
constexpr bool ispromotion(Move m) { return movekind(m) >= KIND_PROMQ && movekind(m) <= KIND_PROMN; }
// Piece type a promotion kind turns the pawn into, and back.
constexpr int promotype(int kind) { return kind - KIND_PROMQ + QUEEN; }
constexpr int promokind(int type) { return type - QUEEN + KIND_PROMQ; }
// The record of the piece a move of the position's list moves, as it stands
// before the move.
inline const PieceRecord &movingpiece(const Position &pos, Move m) { return pos.pieces[sidetomove(pos)][movepiece(m)]; }

// ---- movegen.cpp
// Fills the caller's list with the pseudo-legal moves of the side to move.
void genmoves(const Position &pos, MoveList &list);

// ---- movesto.cpp
// Room for the words genmovesto writes: four for each record at most.
constexpr int MOVESTOMAX = 4 * MAXPIECES;
// The words genmoves would list for the side to move's pieces of the type
// that go to the square, in the list's order, found without the list: their
// count, the words in out.
int genmovesto(const Position &pos, int type, Square t, Move *out);

// ---- attacks.cpp
int attacked(const Position &pos, Square t, int colour);
// Works out the position's checkers and pinned pieces (position.h) from
// its sets.
void findkingconstraints(Position &pos);
// The same where the position does not know them yet.
inline void knowconstraints(Position &pos) {
    if (pos.checkers == NOCONSTRAINTS) findkingconstraints(pos);
}
// Whether the king of the colour is attacked: for the side to move, read
// off its checkers where known.
inline int incheck(const Position &pos, int colour) {
    if (colour == sidetomove(pos) && pos.checkers != NOCONSTRAINTS) return pos.checkers != 0;
    return attacked(pos, kingpiece(pos, colour).pos, colour ^ 1);
}
// The side to move's pieces whose moves may leave its king attacked: its
// pinned pieces (all where it has no king to work them out for).
inline Bitboard pinnedpieces(Position &pos) {
    knowconstraints(pos);
    return pos.checkers != NOCONSTRAINTS ? pos.pinned : NOCONSTRAINTS;
}

// ---- legality.cpp
// How many of the moves genmoves would list makemove would accept, judged
// without making them and, in a position set up and played on as games are
// (the side not to move never in check), without a list; the position is
// unchanged.
uint32_t legalcount(Position &pos);
// Whether makemove would accept the move (a word genmoves would list, as
// genmovesto or a generated list hold them), judged without making it.
int movelegal(Position &pos, Move m);
// Whether legalcount would be nonzero, answered at the first legal move
// found: the last ply of a mate search asks only this.
bool haslegalmove(Position &pos);
// Whether, after move m of the side to move (legal, neither castling nor en
// passant nor a double step), the other side has a legal move the sets show
// at once, without making m: true is certain, false means none was found
// this way (make m and ask haslegalmove).
bool replyfound(const Position &pos, Move m);

// ---- lastply.cpp
// The moves of the side to move that would be the leaves of a tree count.
struct LeafCount {
    uint32_t pseudo;  // moves genmoves would list
    uint32_t legal;   // of those, moves makemove would accept
    bool incheck;     // the side to move is in check
};
// Counted without making them and without a move list; the mover's piece
// list must start with its king. The count is written into n, field
// by field (a returned record of mixed widths went through memory in a way
// the processor reads back slowly).
void lastplycount(Position &pos, LeafCount &n);
// The same for the position after each move genmoves would list for the
// position, found from the position's sets without making the moves: each
// move makemove would accept has its count in child (in an order of its
// own: what is added up does not depend on it).
struct ChildLeaves {
    uint32_t legal;    // moves makemove would accept, the counts in child
    uint32_t illegal;  // moves it would turn away
    LeafCount child[MAXMOVES];
};
// False, the counts undone, where a move needs making to be judged: the
// history full, Chess960, a side without its one king heading its list, a
// castling right without king and rook at home, a move that takes a king.
bool childleafcounts(Position &pos, ChildLeaves &out);

// ---- makemove.cpp
int makemove(Position &pos, Move m);  // 0 legal, 1 illegal (made all the same: unmake it)
void unmakemove(Position &pos);
// The top move's word as the list before it held it, 0 for none.
Move lastmoveword(const Position &pos);
// Whether the word is a move of the position's list that makemove accepts.
bool islistedlegal(Position &pos, Move w);
// Plays move i of the position's list.
int playmove(Position &pos, const MoveList &list, unsigned i);

// ---- the legal-move walk (a template here, so that each body is compiled
// into its loop: the walk costs no call and allocates nothing)
// forlegalmoves<order>(list, [pick,] body) goes through the caller's list of
// the position in the order. pick(i), when given, looks at move i before it
// is made; false passes the move by, neither made nor counted. A picked move
// is made; makemove's illegal ones are unmade at once and counted. body(i)
// runs while a legal move is made and answers WALK_NEXT or WALK_STOP; the
// walk unmakes the move after it. The list is the caller's, so whatever body
// generates for the positions below leaves it as it was.
enum class MoveOrder { FIRST_TO_LAST,
                       LAST_TO_FIRST };
constexpr int WALK_NEXT = 0;  // on to the next move
constexpr int WALK_STOP = 1;  // no further move
struct LegalWalk {
    uint32_t legal;    // moves body ran for
    uint32_t illegal;  // picked moves makemove turned away
    bool stopped;      // a body answered WALK_STOP
};
template <MoveOrder order, class Pick, class Body>
inline LegalWalk forlegalmoves(Position &pos, const MoveList &list, Pick pick, Body body) {
    LegalWalk walk{0, 0, false};
    const uint32_t n = list.moves;
    for (uint32_t k = 0; k < n; k++) {
        const uint32_t i = order == MoveOrder::FIRST_TO_LAST ? k : n - 1 - k;
        if (!pick(i)) continue;
        if (makemove(pos, list.move[i])) {
            unmakemove(pos);
            walk.illegal++;
            continue;
        }
        walk.legal++;
        const int step = body(i);
        unmakemove(pos);
        if (step == WALK_STOP) {
            walk.stopped = true;
            break;
        }
    }
    return walk;
}
template <MoveOrder order, class Body>
inline LegalWalk forlegalmoves(Position &pos, const MoveList &list, Body body) {
    return forlegalmoves<order>(
        pos,
        list, [](uint32_t) { return true; }, body);
}

// ---- setup.cpp: a placed position made playable
// The start position with its key; 0 done, 1 failed check.
int startposition(Position &pos);
// Key and consistency check after the pieces are placed; 0 playable, 1
// refused (reported through the sink).
int finishsetup(MessageSink &sink, Position &pos);

// ---- movetext.cpp
constexpr int MOVETEXTSIZE = 8;  // longest text (Qa1xb2+) is 7 characters
// The text of move i of the caller's list of the position.
int movetext(Position &pos, const MoveList &list, unsigned i, char *buffer, int full);
int ambiguity(Position &pos, const MoveList &list, unsigned i);
// The numbered legal moves of the position, from a list of its own.
void listmoves(Position &pos);
