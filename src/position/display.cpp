// Two read-only views of the position on stdout: the board picture with its
// status line (command d, and after each move from the loop) and the raw dump
// of every field (command D).
#include <cstdio>

#include "position/position.h"

namespace {

const char *const BORDER = "    +---+---+---+---+---+---+---+---+\n";
const char *const FILES = "      A   B   C   D   E   F   G   H\n";

// One square of the picture, by the cell's coloured kind. The kinds without
// a type (7, 8 and 15) cannot occur in a sound position and show as "@@@",
// so a corrupted board is still drawn.
void showcell(uint8_t cell) {
    const int type = celltype(cell);
    if (cellkind(cell) == 0) printf("|   ");
    else if (type < KING || type > PAWN) printf("|@@@");
    else if (cellcolour(cell) == WHITE) printf("| %c ", PIECELETTER[type]);
    else printf("| *%c", kindletter(cell));
}

}  // namespace

void showboard(const Position &pos) {
    printf("%s", FILES);
    for (int rank = 7; rank >= 0; rank--) {
        printf("%s", BORDER);
        printf("%2d  ", rank + 1);
        for (int file = 0; file < 8; file++) showcell(pos.board[makesquare(file, rank)]);
        printf("| %2d\n", rank + 1);
    }
    printf("%s", BORDER);
    printf("%s", FILES);

    printf("Castling: ");
    bool anyright = false;
    for (int colour = WHITE; colour <= BLACK; colour++) {
        for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
            if (!pos.castle[colour][side]) continue;
            putchar(castlingletter(pos, colour, side));
            anyright = true;
        }
    }
    if (!anyright) putchar('-');
    if (pos.enpassant != 0) {
        printf(", En passant pos: %c%c, ", 'A' + filenum(pos.enpassant), '1' + ranknum(pos.enpassant));
    } else {
        printf(", No en passant, ");
    }
    printf("Hmove: %u, ", pos.Hmove);
    printf(pos.blackmove ? "Black move (%08lX %08lX)\n" : "White move (%08lX %08lX)\n",
           (unsigned long)pos.hash.hi, (unsigned long)pos.hash.lo);
}

void dumpposition(const Position &pos, unsigned listed, unsigned redo) {
    printf("\nDumping all data:\nBoard:\n");
    for (int rank = 7; rank >= 0; rank--) {
        printf("%d:", rank + 1);
        for (int file = 0; file < 8; file++) printf(" %02X", unsigned(pos.board[makesquare(file, rank)]));
        printf("\n");
    }
    printf("   A  B  C  D  E  F  G  H\n");
    static constexpr char arrayhead[2][20] = {"White piece array:\n", "Black piece array:\n"};
    static constexpr char listhead[2][19] = {"White piece list:\n", "Black piece list:\n"};
    for (int colour = WHITE; colour <= BLACK; colour++) {
        printf("%s", arrayhead[colour]);
        for (int i = 0; i < MAXPIECES; i++) {
            const PieceRecord &r = pos.pieces[colour][i];
            printf("%d: pos=%02X, type=%d, num=%d\n", i, unsigned(r.pos), int(r.type), int(r.num));
        }
    }
    for (int colour = WHITE; colour <= BLACK; colour++) {
        printf("%s", listhead[colour]);
        int seen = 0;  // bounded, so a corrupted cyclic list still ends
        for (const PieceRecord *r = firstpiece(pos, colour); r != nullptr && seen < MAXPIECES; r = nextpiece(pos, colour, r), seen++) {
            printf("pos=%02X, type=%d, num=%d\n", unsigned(r->pos), int(r->type), int(r->num));
        }
    }
    printf("blackmove=%d, wshort=%d, wlong=%d, bshort=%d, blong=%d\n", pos.blackmove,
           pos.castle[WHITE][SHORTSIDE], pos.castle[WHITE][LONGSIDE], pos.castle[BLACK][SHORTSIDE],
           pos.castle[BLACK][LONGSIDE]);
    printf("enpassant=%02X, ", unsigned(pos.enpassant));
    printf("moves=%u, omoves=%u, unmade=%u, movenum=%u\n", listed, pos.omoves, redo,
           pos.movenum);
}

void printkey(HashKey key) {
    constexpr int KEYDIGITS = 16;
    char field[KEYDIGITS + 1];
    uint64_t value = (uint64_t(key.hi) << 32) | key.lo;
    for (int i = KEYDIGITS - 1; i >= 0; i--) {
        field[i] = "0123456789ABCDEF"[value & 15];
        value >>= 4;
    }
    field[KEYDIGITS] = '\0';
    printf("%s", field);
}
