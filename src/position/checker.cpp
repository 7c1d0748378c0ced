// The consistency checker: every redundant part of the position (board,
// records, lists, material, castling and en passant state, counters, key)
// must agree with the rest. One line on stdout per fault; nothing changes.
#include <cstdio>

#include "position/position.h"

namespace {

const char *const colourname[2] = {"white", "black"};
const char *const Colourname[2] = {"White", "Black"};
const char *const sidename[2] = {"short", "long"};

// A cell read that stays inside the board array whatever the square.
uint8_t cellat(unsigned sq) { return sq < unsigned(BOARDSIZE) ? position.board[sq] : OFFBOARD; }

// The whole low nibble of a square, where ranknum keeps three bits: an
// off-board square with nibble 8 or 15 is on no rank.
unsigned rownibble(unsigned sq) { return sq & 0x0F; }
constexpr unsigned H8 = makesquare(7, 7);  // the highest on-board square

// Whether the square holds a piece of the colour and type, whatever its number.
bool holds(unsigned sq, int colour, int type) { return cellkind(cellat(sq)) == makecell(0, colour, type); }

// Steps 2 to 4 of the check for one colour: list head, the walk through the
// list, material. Returns the faults found; listcount gets the records seen.
unsigned checklist(int colour, unsigned *listcount) {
    unsigned faults = 0;
    unsigned count = 0;
    int bytype[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const PieceRecord *head = firstpiece(position, colour);
    if (head != nullptr && head->type != KING) {
        printf("First entry in %s piece list is NOT a king !\n", colourname[colour]);
        faults++;
    }
    // A sound list holds at most MAXPIECES records; the bound keeps a
    // corrupted, cyclic list from running forever.
    uint8_t previous = NOPIECE;
    for (const PieceRecord *r = head; r != nullptr && count < MAXPIECES;
         previous = uint8_t(r - position.pieces[colour]), r = nextpiece(position, colour, r)) {
        if (r->prev != previous) {
            printf("prev and next does not match in %s piece list !\n", colourname[colour]);
            faults++;
        }
        const uint8_t expected = makecell(r->num, colour, r->type);
        const uint8_t cell = cellat(r->pos);
        if (cell != expected) {
            printf("%s piece number %u, type %u at %02X doesn't match %02X !\n", Colourname[colour], unsigned(r->num),
                   unsigned(r->type), unsigned(r->pos), unsigned(cell));
            faults++;
        }
        if (r->type < KING || r->type > PAWN) {
            printf("Illegal type %u of %s piece number %u !\n", unsigned(r->type), colourname[colour], unsigned(r->num));
            faults++;
        }
        const int row = int(rownibble(r->pos));
        if (r->type == PAWN && (row == 0 || row == 7)) {
            printf("%s pawn on illegal row: %d, pos = %02X !\n", Colourname[colour], row + 1, unsigned(r->pos));
            faults++;
        }
        count++;
        if (r->type >= KING && r->type <= PAWN) bytype[r->type]++;
    }
    if (bytype[KING] != 1) {
        printf("Illegal number of %s kings: %d !\n", colourname[colour], bytype[KING]);
        faults++;
    }
    if (bytype[PAWN] > 8) {
        printf("Illegal number of %s pawns: %d !\n", colourname[colour], bytype[PAWN]);
        faults++;
    } else {
        // Promoted pieces are allowed as far as pawns are missing.
        unsigned extra = 0;
        if (bytype[QUEEN] > 1) extra += bytype[QUEEN] - 1;
        if (bytype[ROOK] > 2) extra += bytype[ROOK] - 2;
        if (bytype[BISHOP] > 2) extra += bytype[BISHOP] - 2;
        if (bytype[KNIGHT] > 2) extra += bytype[KNIGHT] - 2;
        const unsigned missing = 8 - bytype[PAWN];
        if (extra > missing) {
            printf("Only %u %s pawns missing, but got %u extra %s pieces !\n", missing, colourname[colour], extra,
                   colourname[colour]);
            faults++;
        }
    }
    *listcount = count;
    return faults;
}

// The tables in the order the hash report searches them, BOARDSIZE keys each.
struct KeyTable {
    const char *name;
    const HashKey *keys;
};

}  // namespace

unsigned checkposition() {
    unsigned faults = 0;

    // Step 1. Board scan: off-board cells, and each piece's record; the
    // sets of squares the cells give, for step 9.
    unsigned boardcount[2] = {0, 0};
    Bitboard occupied[2] = {0, 0};
    Bitboard pieceset[2][8] = {};
    for (int s = 0; s < BOARDSIZE; s++) {
        const uint8_t cell = position.board[s];
        if (!onboard(s)) {
            if (cell != OFFBOARD) {
                printf("At pos %02X outside board, found value %02X !\n", unsigned(s), unsigned(cell));
                faults++;
            }
            continue;
        }
        if (cell == EMPTY) continue;
        const int colour = cellcolour(cell);
        const PieceRecord &r = position.pieces[colour][cellnum(cell)];
        boardcount[colour]++;
        occupied[colour] |= squarebit(Square(s));
        pieceset[colour][celltype(cell)] |= squarebit(Square(s));
        if (r.pos != s) {
            printf("At pos %02X, found piece with pos %02X !\n", unsigned(s), unsigned(r.pos));
            faults++;
        }
        if (r.type != celltype(cell)) {
            printf("At pos %02X, found type %u and piece with type %u !\n", unsigned(s), unsigned(celltype(cell)),
                   unsigned(r.type));
            faults++;
        }
    }

    // Steps 2 to 7. Lists and material, White then Black.
    unsigned listcount[2];
    faults += checklist(WHITE, &listcount[WHITE]);
    faults += checklist(BLACK, &listcount[BLACK]);

    // Step 8. Every piece on the board is in its list and vice versa.
    for (int colour = WHITE; colour <= BLACK; colour++) {
        if (boardcount[colour] != listcount[colour]) {
            printf("Found %u %s pieces on the board and %u in the piece list !\n", boardcount[colour],
                   colourname[colour], listcount[colour]);
            faults++;
        }
    }

    // Step 9. The sets of squares kept beside the board hold its cells.
    for (int colour = WHITE; colour <= BLACK; colour++) {
        if (position.occupied[colour] != occupied[colour]) {
            printf("%s squares set %016llX, board %016llX !\n", Colourname[colour],
                   (unsigned long long)position.occupied[colour], (unsigned long long)occupied[colour]);
            faults++;
        }
        for (int type = 0; type < 8; type++) {
            if (position.pieceset[colour][type] != pieceset[colour][type]) {
                printf("%s type %d squares set %016llX, board %016llX !\n", Colourname[colour], type,
                       (unsigned long long)position.pieceset[colour][type], (unsigned long long)pieceset[colour][type]);
                faults++;
            }
        }
    }

    // Step 10. A castling flag needs its king and rook at home.
    for (int colour = WHITE; colour <= BLACK; colour++) {
        for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
            if (!position.castle[colour][side]) continue;
            const Square corner = side == SHORTSIDE ? SHORTCORNER[colour] : LONGCORNER[colour];
            if (!holds(KINGHOME[colour], colour, KING) || !holds(corner, colour, ROOK)) {
                printf("Inconsistent %s %s castling flag !\n", colourname[colour], sidename[side]);
                faults++;
            }
        }
    }

    // Step 11. An en passant square lies behind a pawn that just made its
    // double step, which needs the square it passed and the one it started
    // from to be empty now.
    const unsigned ep = position.enpassant;
    if (ep != 0) {
        if (position.blackmove) {
            if (rownibble(ep) != 2 || ep > H8 || cellat(ep) != EMPTY || cellat(ep - 1) != EMPTY) {
                printf("Inconsistent white en passant pos = %02X !\n", ep);
                faults++;
            }
            if (!holds(ep + 1, WHITE, PAWN)) {
                printf("Missing white en passant pawn at pos = %02X !\n", ep + 1);
                faults++;
            }
        } else {
            if (rownibble(ep) != 5 || ep > H8 || cellat(ep) != EMPTY || cellat(ep + 1) != EMPTY) {
                printf("Inconsistent black en passant pos = %02X !\n", ep);
                faults++;
            }
            if (!holds(ep - 1, BLACK, PAWN)) {
                printf("Missing black en passant pawn at pos = %02X !\n", ep - 1);
                faults++;
            }
        }
    }

    // Step 12. Counters within their limits.
    if (position.omoves > unsigned(MAXHISTORY) || position.unmade > unsigned(MAXHISTORY) ||
        position.movelist.moves > unsigned(MAXMOVES) || position.movenum > MAXMOVENUM) {
        printf("Illegal value: omoves=%u, unmade=%u, moves=%u, movenum=%u !\n", position.omoves, position.unmade,
               position.movelist.moves, position.movenum);
        faults++;
    }

    // Step 13. The stored key against the key from scratch. A difference of
    // one single key, the usual trace of a missed or doubled update, is named.
    const HashKey correct = fullhash();
    if (correct != position.hash) {
        const HashKey stored = position.hash;
        const HashKey diff = {stored.hi ^ correct.hi, stored.lo ^ correct.lo};
        faults++;
        printf("Illegal hash value: %08lX %08lX", (unsigned long)stored.hi, (unsigned long)stored.lo);
        printf(" , correct: %08lX %08lX", (unsigned long)correct.hi, (unsigned long)correct.lo);
        printf(" , diff: %08lX %08lX !\n", (unsigned long)diff.hi, (unsigned long)diff.lo);
        const KeyTable tables[] = {
            {"White pawn", zobrist.piece[WHITE][PAWN]},
            {"White knight", zobrist.piece[WHITE][KNIGHT]},
            {"White bishop", zobrist.piece[WHITE][BISHOP]},
            {"White rook", zobrist.piece[WHITE][ROOK]},
            {"White queen", zobrist.piece[WHITE][QUEEN]},
            {"White king", zobrist.piece[WHITE][KING]},
            {"Black pawn", zobrist.piece[BLACK][PAWN]},
            {"Black knight", zobrist.piece[BLACK][KNIGHT]},
            {"Black bishop", zobrist.piece[BLACK][BISHOP]},
            {"Black rook", zobrist.piece[BLACK][ROOK]},
            {"Black queen", zobrist.piece[BLACK][QUEEN]},
            {"Black king", zobrist.piece[BLACK][KING]},
        };
        for (const KeyTable &t : tables) {
            for (int i = 0; i < BOARDSIZE; i++) {
                if (t.keys[i] == diff) printf("Error from %s move at pos %02X !\n", t.name, unsigned(i));
            }
        }
        // The castling keys are reported by side index (0 short, 1 long).
        for (int colour = WHITE; colour <= BLACK; colour++) {
            for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
                if (zobrist.castle[colour][side] == diff) {
                    printf("Error from %s castling move at pos %02X !\n", Colourname[colour], unsigned(side));
                }
            }
        }
        for (int i = 0; i < BOARDSIZE; i++) {
            if (zobrist.ep[i] == diff) printf("Error from En passant square move at pos %02X !\n", unsigned(i));
        }
        if (zobrist.side == diff) printf("Error from Side to move move at pos 00 !\n");
    }
    return faults;
}

void hashcheck(HashKey saved) {
    if (position.hash == saved) return;
    printf("***** Hashing error ! Expected: ");
    printkey(saved);
    printf(", Got: ");
    printkey(position.hash);
    printf(" !\n");
}
