// A chess position as a plain value: the 0x88 board, the piece records with
// their per-colour lists, castling and en passant state, the Zobrist key, the
// history stacks, and the routines that set it up, check it and show it, each
// given the position it works on. Move generation and make/unmake live in
// moves/.
#pragma once

#include <cstdint>

struct MessageSink;

// A square is file * 16 + rank (a1 = 0x00, e1 = 0x40, h8 = 0x77); it is on
// the board exactly when (square & 0x88) == 0.
using Square = uint8_t;
// Every square below 0x80 fits the 7-bit square fields of the packed words
// (a move's target; a history entry's origin and en passant square).
constexpr int SQUAREBITS = 7;
constexpr int SQUAREMASK = (1 << SQUAREBITS) - 1;

// Board steps in 8-bit square arithmetic.
constexpr int UP = 1;  // one rank towards Black
constexpr int DOWN = -1;
constexpr int RIGHT = 16;  // one file towards h
constexpr int LEFT = -16;

constexpr bool onboard(int sq) { return (sq & 0x88) == 0; }
constexpr int filenum(Square sq) { return sq >> 4; }
constexpr int ranknum(Square sq) { return sq & 7; }
constexpr Square makesquare(int file, int rank) { return Square(file * 16 + rank); }

// Colours index the per-colour arrays.
constexpr int WHITE = 0;
constexpr int BLACK = 1;

// Castling sides index the castling arrays by [colour][side].
constexpr int SHORTSIDE = 0;  // towards the h-file
constexpr int LONGSIDE = 1;   // towards the a-file

// Home squares by colour, for standard castling. A Chess960 position names
// its castling rooks' squares in Position::castlerook; the king and rook
// targets (g and f, c and d) are the same in both.
constexpr Square KINGHOME[2] = {0x40, 0x47};
constexpr Square SHORTCORNER[2] = {0x70, 0x77};  // rook before short castling
constexpr Square SHORTROOK[2] = {0x50, 0x57};    // rook after short castling
constexpr Square LONGCORNER[2] = {0x00, 0x07};
constexpr Square LONGROOK[2] = {0x30, 0x37};

// Piece types (the 3-bit type field of a cell and of a record; TYPEMASK
// keeps a broken record's type inside tables of eight).
constexpr int KING = 1;
constexpr int QUEEN = 2;
constexpr int ROOK = 3;
constexpr int BISHOP = 4;
constexpr int KNIGHT = 5;
constexpr int PAWN = 6;

// Board cell (8 bits): bits 0-2 type, bit 3 colour, bits 4-7 piece number.
// 0x00 is an empty square, 0xFF an off-board cell.
constexpr int CELLTYPEBITS = 3;
constexpr int TYPEMASK = (1 << CELLTYPEBITS) - 1;
constexpr int CELLCOLOURPOS = CELLTYPEBITS;
constexpr int CELLNUMPOS = CELLCOLOURPOS + 1;
constexpr int CELLCOLOURBIT = 1 << CELLCOLOURPOS;
constexpr int KINDMASK = (1 << CELLNUMPOS) - 1;  // type and colour: the coloured kind
constexpr int PIECENUMBITS = 8 - CELLNUMPOS;     // also the width of a piece number in a move
constexpr int PIECENUMMASK = (1 << PIECENUMBITS) - 1;
constexpr uint8_t EMPTY = 0x00;
constexpr uint8_t OFFBOARD = 0xFF;
constexpr int celltype(uint8_t cell) { return cell & TYPEMASK; }
constexpr int cellcolour(uint8_t cell) { return (cell >> CELLCOLOURPOS) & 1; }
constexpr int cellnum(uint8_t cell) { return cell >> CELLNUMPOS; }
constexpr int cellkind(uint8_t cell) { return cell & KINDMASK; }
// The colour's value of the colour bit in place, as cellkind sees it.
constexpr int colourbit(int colour) { return colour << CELLCOLOURPOS; }
constexpr uint8_t makecell(int num, int colour, int type) {
    return uint8_t((num << CELLNUMPOS) + colourbit(colour) + type);
}
// True when the cell holds a piece of the given colour.
constexpr bool ispiece(uint8_t cell, int colour) {
    return cell != EMPTY && cell != OFFBOARD && cellcolour(cell) == colour;
}

// Piece letters by type, as FEN, the move text and the board picture write
// them: White's here, Black's in lower case. '?' stands for the types 0 and
// 7 that a sound position never holds.
constexpr char PIECELETTER[8] = {'?', 'K', 'Q', 'R', 'B', 'N', 'P', '?'};
constexpr int LOWERCASEBIT = 0x20;  // 'K' | LOWERCASEBIT is 'k'; '?' has it already
// The FEN letter of a cell's coloured kind.
constexpr char kindletter(uint8_t cell) {
    return char(PIECELETTER[celltype(cell)] | (cellcolour(cell) == BLACK ? LOWERCASEBIT : 0));
}
// The castling rights by [colour][side] as FEN and the status line write
// them: K Q k q, the letters of the king and the queen.
constexpr char CASTLELETTER[2][2] = {
    {PIECELETTER[KING], PIECELETTER[QUEEN]},
    {char(PIECELETTER[KING] | LOWERCASEBIT), char(PIECELETTER[QUEEN] | LOWERCASEBIT)},
};
// The type a piece letter names in either case, 0 for any other character;
// the move parser asks for every piece letter of a game, so it is one read.
struct LetterTypes {
    uint8_t type[256];  // by the byte's unsigned value
};
constexpr LetterTypes makelettertypes() {
    LetterTypes t{};
    for (int type = KING; type <= PAWN; type++) {
        t.type[uint8_t(PIECELETTER[type])] = uint8_t(type);
        t.type[uint8_t(PIECELETTER[type] | LOWERCASEBIT)] = uint8_t(type);
    }
    return t;
}
inline constexpr LetterTypes LETTERTYPES = makelettertypes();
constexpr int lettertype(char c) { return LETTERTYPES.type[uint8_t(c)]; }

// Capacities of the fixed arrays.
constexpr int BOARDSIZE = 128;                // 0x88 cells: every Square below 0x80, on the board or not
constexpr int MAXPIECES = 1 << PIECENUMBITS;  // records per colour: 16
constexpr int MAXMOVES = 256;                 // moves a MoveList may report
constexpr int MOVESTORE = 512;                // room in the array: more than any 16-piece side can generate
constexpr int MAXHISTORY = 1024;              // plies of the history; moves of a redo list
// The largest move number a FEN or EPD record holds, and the largest the
// checker admits: such a record's number plus the moves the history can add.
constexpr unsigned MAXRECORDMOVENUM = 9999;
constexpr unsigned MAXMOVENUM = MAXRECORDMOVENUM + MAXHISTORY / 2 + 1;

// The sets of squares beside the 0x88 board: bit rank * 8 + file of a
// 64-bit word, a1 = bit 0, h1 = bit 7, h8 = bit 63. They are a cache of the
// board's cells, kept by the board primitives below, so that the searches
// can ask what attacks a square, and count a node's moves, in a few word
// operations; the board stays the model.
using Bitboard = uint64_t;
constexpr int bitindex(Square sq) { return ((sq & 7) << 3) | (sq >> 4); }
constexpr Square squareofbit(int bit) { return Square(((bit & 7) << 4) | (bit >> 3)); }
constexpr Bitboard squarebit(Square sq) { return Bitboard(1) << bitindex(sq); }

// The colour's list links its records by their index in the colour's array,
// never by address, so a position is a plain value: copied, it is a second
// independent position. Eight bytes a record, so that a walk's index is a
// scaled address (a five-byte stride costs the searches about 4 % of their
// instructions).
constexpr uint8_t NOPIECE = 0xFF;  // no record: the link of a list's ends, the head of an empty list
struct alignas(8) PieceRecord {
    uint8_t prev;  // index of the previous record in the colour's list, NOPIECE for the head
    uint8_t next;  // index of the next record, NOPIECE for the last
    Square pos;    // square it stands on (for a captured piece: where it was taken)
    uint8_t type;  // KING..PAWN; a promotion rewrites it in place
    uint8_t num;   // own index in the colour's array, equals bits 4-7 of its cell
};
static_assert(sizeof(PieceRecord) == 8, "a record is one scaled index step");

struct HashKey {
    uint32_t hi;
    uint32_t lo;
};
inline bool operator==(HashKey a, HashKey b) { return a.hi == b.hi && a.lo == b.lo; }
inline bool operator!=(HashKey a, HashKey b) { return !(a == b); }
inline void xorkey(HashKey &k, HashKey x) {
    k.hi ^= x.hi;
    k.lo ^= x.lo;
}

// Move word (16 bits): the kinds and the accessors are moves/moves.h's.
//   bits 0-3   kind
//   bit 4      capture bit: the target holds an enemy piece; never for en passant
//   bits 5-11  target square
//   bits 12-15 number of the moving piece (side to move)
// A move names neither origin nor colour: it is read against the position it
// was generated for.
using Move = uint16_t;
constexpr int MOVEKINDBITS = 4;
constexpr int MOVEKINDMASK = (1 << MOVEKINDBITS) - 1;
constexpr int MOVEFLAGBITS = MOVEKINDBITS + 1;  // kind and capture bit
constexpr int MOVEFLAGMASK = (1 << MOVEFLAGBITS) - 1;
constexpr int MOVETOPOS = MOVEFLAGBITS;
constexpr int MOVEPIECEPOS = MOVETOPOS + SQUAREBITS;
static_assert(MOVEPIECEPOS + PIECENUMBITS == 16, "the move word is 16 bits");

// A position's pseudo-legal moves, generated into a list the caller holds
// (on its stack): a search keeps one for each node of its path.
struct MoveList {
    uint32_t moves;        // number of words in move, at most MAXMOVES in a valid position
    Move move[MOVESTORE];  // pseudo-legal moves of the side to move, in generation order
};

// History entry (32 bits), pushed by makemove. Its low 16 bits are a move
// word with the origin in place of the target:
//   bits 0-4   flag bits of the move (kind and capture bit)
//   bits 5-11  origin square of the moving piece
//   bits 12-15 moving piece's number
//   bit 16     mover's short-castling flag before the move
//   bit 17     mover's long-castling flag before the move
//   bits 18-24 enpassant before the move
//   bit 25     the move cleared an opponent castling flag by capturing a rook at home
//   bits 26-29 captured piece's number
using HistoryEntry = uint32_t;
constexpr int HIST_FROM_SHIFT = MOVETOPOS;
constexpr int HIST_NUM_SHIFT = MOVEPIECEPOS;
constexpr int HIST_SHORT_BIT = HIST_NUM_SHIFT + PIECENUMBITS;
constexpr int HIST_LONG_BIT = HIST_SHORT_BIT + 1;
constexpr int HIST_EP_SHIFT = HIST_LONG_BIT + 1;
constexpr int HIST_ROOKCAPT_BIT = HIST_EP_SHIFT + SQUAREBITS;
constexpr int HIST_CAPTNUM_SHIFT = HIST_ROOKCAPT_BIT + 1;
static_assert(HIST_CAPTNUM_SHIFT + PIECENUMBITS <= 32, "the history entry is 32 bits");
constexpr HistoryEntry histbit(int bit) { return HistoryEntry(1) << bit; }
constexpr int histkind(HistoryEntry e) { return int(e & MOVEKINDMASK); }
constexpr int histflags(HistoryEntry e) { return int(e & MOVEFLAGMASK); }
constexpr Square histfrom(HistoryEntry e) { return Square((e >> HIST_FROM_SHIFT) & SQUAREMASK); }
constexpr int histnum(HistoryEntry e) { return int((e >> HIST_NUM_SHIFT) & PIECENUMMASK); }
constexpr Square histep(HistoryEntry e) { return Square((e >> HIST_EP_SHIFT) & SQUAREMASK); }
constexpr int histcaptnum(HistoryEntry e) { return int((e >> HIST_CAPTNUM_SHIFT) & PIECENUMMASK); }

struct Position {
    uint8_t board[BOARDSIZE];
    Bitboard occupied[2];     // [colour]: the squares of its cells
    Bitboard pieceset[2][8];  // [colour][type of the cell]: the same by type
    PieceRecord pieces[2][MAXPIECES];
    uint8_t npieces[2];       // records handed out so far = next free piece number
    uint8_t list[2];          // index of each list's head, NOPIECE for none; the king is always first
    int32_t blackmove;        // 1 when Black is to move
    int32_t castle[2][2];     // [colour][side]: 1 while that castling right is held
    Square castlerook[2][2];  // [colour][side]: the square of the rook a right castles with; the corners but in Chess960
    bool chess960;            // castling by Chess960 rules: a castling king or rook stands off its standard square
    Square enpassant;         // square skipped by the last double step, 0 for none
    HashKey hash;             // always equal to fullhash()
    // The checks and pins of the king heading the side to move's list, kept
    // by moves/ so that a position works them out once, when first asked
    // for (set-up does at once; make leaves them to the new position's first
    // question, unmake gives them back); NOCONSTRAINTS in checkers until
    // then.
    Bitboard checkers;  // the enemy pieces that attack it
    Bitboard pinned;    // the own pieces alone between it and an enemy slider on its line
    // The per-ply undo record: makemove pushes, unmakemove pops.
    HistoryEntry history[MAXHISTORY];
    uint32_t clockbefore[MAXHISTORY];             // Hmove before each ply (full value, not a byte)
    Bitboard constraintsbefore[MAXHISTORY][2];  // checkers and pinned before each ply
    uint32_t omoves;                   // entries in history and clockbefore
    uint32_t refused;                  // moves makemove turned away with history full; unmakemove drops these first
    uint32_t movenum;                  // full-move number, 1 after a clear
    uint32_t Hmove;                    // halfmove clock
};

constexpr Bitboard NOCONSTRAINTS = ~Bitboard(0);  // no 64 pieces give check

// blackmove is only ever 0 or 1, so it is the colour index itself.
static_assert(WHITE == 0 && BLACK == 1, "the side to move indexes by blackmove");
inline int sidetomove(const Position &pos) { return pos.blackmove; }

// A held right's letter as FEN and the status line write it: K Q k q, or in
// Chess960 the file of its rook (Shredder-FEN: H A h a for the corners).
inline char castlingletter(const Position &pos, int colour, int side) {
    if (!pos.chess960) return CASTLELETTER[colour][side];
    return char(('A' + filenum(pos.castlerook[colour][side])) | (colour == BLACK ? LOWERCASEBIT : 0));
}

// ---- the colour's list, walked from its head:
//   for (const PieceRecord *r = firstpiece(pos, c); r != nullptr; r = nextpiece(pos, c, r))
// An index outside the array ends the walk as NOPIECE does, so even a
// corrupted list handed to the checker is never read outside the array.
inline const PieceRecord *pieceat(const Position &pos, int colour, uint8_t index) {
    return index < MAXPIECES ? &pos.pieces[colour][index] : nullptr;
}
inline const PieceRecord *firstpiece(const Position &pos, int colour) { return pieceat(pos, colour, pos.list[colour]); }
inline const PieceRecord *nextpiece(const Position &pos, int colour, const PieceRecord *r) {
    return pieceat(pos, colour, r->next);
}
// The king, the head of the list in every position that passed the checker.
inline const PieceRecord &kingpiece(const Position &pos, int colour) { return pos.pieces[colour][pos.list[colour]]; }

// ---- list operations (the sorted insertion of a set-up is placing.h's)
// Unlink a record; its own prev and next stay as they were.
inline void unlinkpiece(Position &pos, const PieceRecord *r, int colour) {
    PieceRecord *records = pos.pieces[colour];
    if (r->prev == NOPIECE) pos.list[colour] = r->next;
    else records[r->prev].next = r->next;
    if (r->next != NOPIECE) records[r->next].prev = r->prev;
}
// Relink a record at its remembered place (reverse order of unlinking).
inline void relinkpiece(Position &pos, const PieceRecord *r, int colour) {
    PieceRecord *records = pos.pieces[colour];
    if (r->prev == NOPIECE) pos.list[colour] = r->num;
    else records[r->prev].next = r->num;
    if (r->next != NOPIECE) records[r->next].prev = r->num;
}

// ---- zobrist.cpp: random generator, key tables, full hash
struct ZobristTables {
    HashKey piece[2][8][BOARDSIZE];  // [colour][type][square]; types 0 and 7 unused (zero)
    HashKey ep[BOARDSIZE];           // en passant target square
    HashKey castle[2][2];            // [colour][side], held right
    HashKey side;                    // Black to move
};
extern ZobristTables zobrist;

// The generator's state, a value of whoever draws (makekeys).
constexpr int MTSIZE = 624;
struct Twister {
    uint32_t word[MTSIZE];
    int index = MTSIZE;
};
void mtseed(Twister &mt, uint32_t seed);
uint32_t mtnext(Twister &mt);
HashKey mtnextkey(Twister &mt);
void makekeys(uint32_t seed);
HashKey fullhash(const Position &pos);

// ---- board primitives: set-up, make and unmake change pieces only through
// these, so the board, its sets, the records and the key cannot drift apart.
inline void xorpiecekey(Position &pos, int colour, int type, Square sq) {
    xorkey(pos.hash, zobrist.piece[colour][type][sq]);
}
// Flips a piece cell's square in its two sets; an empty cell has none.
constexpr void flipsets(Position &pos, uint8_t cell, Bitboard bits) {
    if (cell == EMPTY) return;
    pos.occupied[cellcolour(cell)] ^= bits;
    pos.pieceset[cellcolour(cell)][celltype(cell)] ^= bits;
}
// Writes the record's cell from its number, colour and type over whatever
// its square held.
constexpr void putcell(Position &pos, const PieceRecord *r, int colour) {
    const Bitboard bit = squarebit(r->pos);
    flipsets(pos, pos.board[r->pos], bit);
    pos.board[r->pos] = makecell(r->num, colour, r->type);
    flipsets(pos, pos.board[r->pos], bit);
}
// Empties an on-board square.
inline void emptycell(Position &pos, Square sq) {
    flipsets(pos, pos.board[sq], squarebit(sq));
    pos.board[sq] = EMPTY;
}
// Moves the record's cell to another square, over what stood there (a piece
// taken, already unlinked), and updates its pos.
inline void shiftpiece(Position &pos, PieceRecord *r, Square to) {
    const uint8_t cell = pos.board[r->pos];
    flipsets(pos, pos.board[to], squarebit(to));
    flipsets(pos, cell, squarebit(r->pos) | squarebit(to));
    pos.board[to] = cell;
    pos.board[r->pos] = EMPTY;
    r->pos = to;
}
// Clearing and placing (clearposition, placepiece) are position/placing.h's,
// included at the end.

// ---- checker.cpp: the consistency checker finds, findings.cpp prints
// What a finding names; each kind has one line of text.
enum class Fault : uint8_t {
    OFFBOARDCELL,  // a: square, b: the cell found there
    RECORDPOS,     // a: square, b: the pos of the record its cell names
    RECORDTYPE,    // a: square, b: the cell's type, c: the record's type
    LISTHEAD,      // the colour's list does not start with a king
    LISTLINKS,     // a record's prev is not the record before it
    RECORDCELL,    // a: piece number, b: type, c: pos, d: the cell at pos
    BADTYPE,       // a: type, b: piece number
    PAWNROW,       // a: row (1 or 8), b: pos
    KINGCOUNT,     // a: kings
    PAWNCOUNT,     // a: pawns
    EXTRAPIECES,   // a: pawns missing, b: promoted pieces beyond them
    LISTCOUNT,     // a: pieces on the board, b: records in the list
    OCCUPIEDSET,   // a: the colour's set, b: the set of its cells
    TYPESET,       // a: the set, b: the set of the cells, c: type
    CASTLEFLAG,    // a: side
    EPSQUARE,      // a: the en passant square
    EPPAWN,        // a: the square of the missing pawn
    COUNTERS,      // a: omoves, b: movenum
    HASHVALUE,     // a: the stored key, b: the key from scratch (hi in the upper half)
    HASHPIECE,     // the difference is one piece key: a: table (colour * 6 + KING..PAWN order), b: square
    HASHCASTLE,    // one castling key: a: side
    HASHEP,        // one en passant key: a: square
    HASHSIDE,      // the side-to-move key
    HASHCHANGED,   // a: the key expected, b: the key found (hashcheck)
};
struct Finding {
    Fault fault;
    uint8_t colour;  // where the line names one
    uint64_t a, b;
    uint32_t c, d;
};
// More than any position a FEN record or a game can set up gives.
constexpr unsigned MAXFINDINGS = 64;
struct CheckFindings {
    unsigned faults = 0;  // the fault count; the lines naming the hash's single key count with their HASHVALUE
    unsigned count = 0;   // findings kept; those past MAXFINDINGS are counted only
    Finding item[MAXFINDINGS];
    void add(const Finding &f) {
        if (count < MAXFINDINGS) item[count++] = f;
    }
};
// Every redundant part of the position against the rest; nothing changes.
[[nodiscard]] CheckFindings checkposition(const Position &pos);
// Whether a held right's king and rook stand where it castles from: at
// home, or in Chess960 the rook on its square and the king on its rank
// between it and the other side.
bool castlingsound(const Position &pos, int colour, int side);
// A finding when the key differs from the saved one.
[[nodiscard]] CheckFindings hashcheck(const Position &pos, HashKey saved);

// ---- findings.cpp: one line on stdout per finding, through the sink;
// returns the fault count.
unsigned printfindings(MessageSink &sink, const CheckFindings &findings);

// ---- display.cpp
void showboard(const Position &pos);
// Everything, with the number of moves of the caller's list of the position
// and the number of moves its redo list holds.
void dumpposition(const Position &pos, unsigned listed, unsigned redo);
// Prints a key on stdout as 16 upper-case hex digits, hi first.
void printkey(HashKey key);

#include "position/placing.h"
