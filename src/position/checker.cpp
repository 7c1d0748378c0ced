// The consistency checker: every redundant part of the position (board,
// records, lists, material, castling and en passant state, counters, key)
// must agree with the rest. It returns its findings in order and changes
// nothing; printing them is the caller's (findings.cpp has their text).
#include "position/position.h"

namespace {

// A cell read that stays inside the board array whatever the square.
uint8_t cellat(const Position &pos, unsigned sq) { return sq < unsigned(BOARDSIZE) ? pos.board[sq] : OFFBOARD; }

// The whole low nibble of a square, where ranknum keeps three bits: an
// off-board square with nibble 8 or 15 is on no rank.
unsigned rownibble(unsigned sq) { return sq & 0x0F; }
constexpr unsigned H8 = makesquare(7, 7);  // the highest on-board square

// Whether the square holds a piece of the colour and type, whatever its number.
bool holds(const Position &pos, unsigned sq, int colour, int type) { return cellkind(cellat(pos, sq)) == makecell(0, colour, type); }

// A fault, kept in the findings.
void fault(CheckFindings &f, Fault kind, int colour, uint64_t a = 0, uint64_t b = 0, uint32_t c = 0, uint32_t d = 0) {
    f.faults++;
    f.add(Finding{kind, uint8_t(colour), a, b, c, d});
}

// Steps 2 to 4 of the check for one colour: list head, the walk through the
// list, material. listcount gets the records seen.
void checklist(const Position &pos, CheckFindings &f, int colour, unsigned *listcount) {
    unsigned count = 0;
    int bytype[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const PieceRecord *head = firstpiece(pos, colour);
    if (head != nullptr && head->type != KING) {
        fault(f, Fault::LISTHEAD, colour);
    }
    // A sound list holds at most MAXPIECES records; the bound keeps a
    // corrupted, cyclic list from running forever.
    uint8_t previous = NOPIECE;
    for (const PieceRecord *r = head; r != nullptr && count < MAXPIECES;
         previous = uint8_t(r - pos.pieces[colour]), r = nextpiece(pos, colour, r)) {
        if (r->prev != previous) {
            fault(f, Fault::LISTLINKS, colour);
        }
        const uint8_t expected = makecell(r->num, colour, r->type);
        const uint8_t cell = cellat(pos, r->pos);
        if (cell != expected) {
            fault(f, Fault::RECORDCELL, colour, r->num, r->type, r->pos, cell);
        }
        if (r->type < KING || r->type > PAWN) {
            fault(f, Fault::BADTYPE, colour, r->type, r->num);
        }
        const int row = int(rownibble(r->pos));
        if (r->type == PAWN && (row == 0 || row == 7)) {
            fault(f, Fault::PAWNROW, colour, uint64_t(row + 1), r->pos);
        }
        count++;
        if (r->type >= KING && r->type <= PAWN) bytype[r->type]++;
    }
    if (bytype[KING] != 1) {
        fault(f, Fault::KINGCOUNT, colour, uint64_t(bytype[KING]));
    }
    if (bytype[PAWN] > 8) {
        fault(f, Fault::PAWNCOUNT, colour, uint64_t(bytype[PAWN]));
    } else {
        // Promoted pieces are allowed as far as pawns are missing.
        unsigned extra = 0;
        if (bytype[QUEEN] > 1) extra += bytype[QUEEN] - 1;
        if (bytype[ROOK] > 2) extra += bytype[ROOK] - 2;
        if (bytype[BISHOP] > 2) extra += bytype[BISHOP] - 2;
        if (bytype[KNIGHT] > 2) extra += bytype[KNIGHT] - 2;
        const unsigned missing = 8 - bytype[PAWN];
        if (extra > missing) {
            fault(f, Fault::EXTRAPIECES, colour, missing, extra);
        }
    }
    *listcount = count;
}

// The piece tables in the order the hash report searches them, White's six
// then Black's: pawn first, king last.
constexpr int KEYTABLETYPE[6] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};

uint64_t keyvalue(HashKey k) { return uint64_t(k.hi) << 32 | k.lo; }

}  // namespace

bool castlingsound(const Position &pos, int colour, int side) {
    const Square rook = pos.castlerook[colour][side];
    if (!holds(pos, rook, colour, ROOK)) return false;
    if (!pos.chess960) return holds(pos, KINGHOME[colour], colour, KING);
    for (int file = 0; file < 8; file++) {
        if (holds(pos, makesquare(file, ranknum(rook)), colour, KING)) {
            return side == SHORTSIDE ? filenum(rook) > file : filenum(rook) < file;
        }
    }
    return false;
}

CheckFindings checkposition(const Position &pos) {
    CheckFindings f;

    // Step 1. Board scan: off-board cells, and each piece's record; the
    // sets of squares the cells give, for step 9.
    unsigned boardcount[2] = {0, 0};
    Bitboard occupied[2] = {0, 0};
    Bitboard pieceset[2][8] = {};
    for (int s = 0; s < BOARDSIZE; s++) {
        const uint8_t cell = pos.board[s];
        if (!onboard(s)) {
            if (cell != OFFBOARD) {
                fault(f, Fault::OFFBOARDCELL, 0, unsigned(s), cell);
            }
            continue;
        }
        if (cell == EMPTY) continue;
        const int colour = cellcolour(cell);
        const PieceRecord &r = pos.pieces[colour][cellnum(cell)];
        boardcount[colour]++;
        occupied[colour] |= squarebit(Square(s));
        pieceset[colour][celltype(cell)] |= squarebit(Square(s));
        if (r.pos != s) {
            fault(f, Fault::RECORDPOS, colour, unsigned(s), r.pos);
        }
        if (r.type != celltype(cell)) {
            fault(f, Fault::RECORDTYPE, colour, unsigned(s), celltype(cell), r.type);
        }
    }

    // Steps 2 to 7. Lists and material, White then Black.
    unsigned listcount[2];
    checklist(pos, f, WHITE, &listcount[WHITE]);
    checklist(pos, f, BLACK, &listcount[BLACK]);

    // Step 8. Every piece on the board is in its list and vice versa.
    for (int colour = WHITE; colour <= BLACK; colour++) {
        if (boardcount[colour] != listcount[colour]) {
            fault(f, Fault::LISTCOUNT, colour, boardcount[colour], listcount[colour]);
        }
    }

    // Step 9. The sets of squares kept beside the board hold its cells.
    for (int colour = WHITE; colour <= BLACK; colour++) {
        if (pos.occupied[colour] != occupied[colour]) {
            fault(f, Fault::OCCUPIEDSET, colour, pos.occupied[colour], occupied[colour]);
        }
        for (int type = 0; type < 8; type++) {
            if (pos.pieceset[colour][type] != pieceset[colour][type]) {
                fault(f, Fault::TYPESET, colour, pos.pieceset[colour][type], pieceset[colour][type], uint32_t(type));
            }
        }
    }

    // Step 10. A castling flag needs its king and rook at home.
    for (int colour = WHITE; colour <= BLACK; colour++) {
        for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
            if (pos.castle[colour][side] && !castlingsound(pos, colour, side)) {
                fault(f, Fault::CASTLEFLAG, colour, unsigned(side));
            }
        }
    }

    // Step 11. An en passant square lies behind a pawn that just made its
    // double step, which needs the square it passed and the one it started
    // from to be empty now.
    const unsigned ep = pos.enpassant;
    if (ep != 0) {
        if (pos.blackmove) {
            if (rownibble(ep) != 2 || ep > H8 || cellat(pos, ep) != EMPTY || cellat(pos, ep - 1) != EMPTY) {
                fault(f, Fault::EPSQUARE, WHITE, ep);
            }
            if (!holds(pos, ep + 1, WHITE, PAWN)) {
                fault(f, Fault::EPPAWN, WHITE, ep + 1);
            }
        } else {
            if (rownibble(ep) != 5 || ep > H8 || cellat(pos, ep) != EMPTY || cellat(pos, ep + 1) != EMPTY) {
                fault(f, Fault::EPSQUARE, BLACK, ep);
            }
            if (!holds(pos, ep - 1, BLACK, PAWN)) {
                fault(f, Fault::EPPAWN, BLACK, ep - 1);
            }
        }
    }

    // Step 12. Counters within their limits.
    if (pos.omoves > unsigned(MAXHISTORY) ||
        pos.movenum > MAXMOVENUM) {
        fault(f, Fault::COUNTERS, 0, pos.omoves, pos.movenum);
    }

    // Step 13. The stored key against the key from scratch. A difference of
    // one single key, the usual trace of a missed or doubled update, is named.
    const HashKey correct = fullhash(pos);
    if (correct != pos.hash) {
        const HashKey stored = pos.hash;
        const HashKey diff = {stored.hi ^ correct.hi, stored.lo ^ correct.lo};
        fault(f, Fault::HASHVALUE, 0, keyvalue(stored), keyvalue(correct));
        for (int t = 0; t < 12; t++) {
            const HashKey *keys = zobrist.piece[t / 6][KEYTABLETYPE[t % 6]];
            for (int i = 0; i < BOARDSIZE; i++) {
                if (keys[i] == diff) f.add(Finding{Fault::HASHPIECE, uint8_t(t / 6), unsigned(t), unsigned(i), 0, 0});
            }
        }
        // The castling keys are named by side index (0 short, 1 long).
        for (int colour = WHITE; colour <= BLACK; colour++) {
            for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
                if (zobrist.castle[colour][side] == diff) f.add(Finding{Fault::HASHCASTLE, uint8_t(colour), unsigned(side), 0, 0, 0});
            }
        }
        for (int i = 0; i < BOARDSIZE; i++) {
            if (zobrist.ep[i] == diff) f.add(Finding{Fault::HASHEP, 0, unsigned(i), 0, 0, 0});
        }
        if (zobrist.side == diff) f.add(Finding{Fault::HASHSIDE, 0, 0, 0, 0, 0});
    }
    return f;
}

CheckFindings hashcheck(const Position &pos, HashKey saved) {
    CheckFindings f;
    if (pos.hash != saved) fault(f, Fault::HASHCHANGED, 0, keyvalue(saved), keyvalue(pos.hash));
    return f;
}
