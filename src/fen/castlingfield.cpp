// The castling field of a FEN or EPD record, read against the placement
// already on the board. K Q k q name the outermost rook on the king's side
// (X-FEN), a file letter the rook on that file (Shredder-FEN, upper case
// White's); the side is where the rook stands from the king. A position
// whose rights all castle from the corners with the king on the e-file is
// standard, whichever letters wrote it; any other is Chess960.
#include "fen/fen.h"

namespace {

// The file of the colour's king on its back rank, -1 when it stands elsewhere.
int kingfile(const Position &pos, int colour) {
    const int backrank = colour == WHITE ? 0 : 7;
    for (int file = 0; file < 8; file++) {
        const uint8_t cell = pos.board[makesquare(file, backrank)];
        if (cell != EMPTY && celltype(cell) == KING && cellcolour(cell) == colour) return file;
    }
    return -1;
}

inline Square corner(int colour, int side) { return side == SHORTSIDE ? SHORTCORNER[colour] : LONGCORNER[colour]; }

// X-FEN: the first own rook from the corner towards the king; the corner
// when there is none or no king on the back rank, for the checker to refuse.
Square outerrook(const Position &pos, int colour, int side, int king) {
    if (king < 0) return corner(colour, side);
    const int backrank = colour == WHITE ? 0 : 7;
    const int step = side == SHORTSIDE ? -1 : 1;
    for (int file = side == SHORTSIDE ? 7 : 0; file != king; file += step) {
        const uint8_t cell = pos.board[makesquare(file, backrank)];
        if (cell != EMPTY && celltype(cell) == ROOK && cellcolour(cell) == colour) return makesquare(file, backrank);
    }
    return corner(colour, side);
}

}  // namespace

int readcastlingfield(Position &pos, const char *word, bool chess960) {
    bool filenamed = false;
    for (int colour = WHITE; colour <= BLACK; colour++) {
        for (int side = SHORTSIDE; side <= LONGSIDE; side++) pos.castlerook[colour][side] = corner(colour, side);
    }
    pos.chess960 = false;
    if (word[0] == '-' && word[1] == '\0') return 0;
    const int king[2] = {kingfile(pos, WHITE), kingfile(pos, BLACK)};
    for (const char *c = word; *c != '\0'; c++) {
        const int colour = *c >= 'a' && *c <= 'z' ? BLACK : WHITE;
        const char letter = char(*c | LOWERCASEBIT);
        int side;
        Square rook;
        if (letter == 'k' || letter == 'q') {
            side = letter == 'k' ? SHORTSIDE : LONGSIDE;
            rook = outerrook(pos, colour, side, king[colour]);
        } else if ((*c >= 'A' && *c <= 'H') || (*c >= 'a' && *c <= 'h')) {
            const int file = letter - 'a';
            side = file > (king[colour] < 0 ? 4 : king[colour]) ? SHORTSIDE : LONGSIDE;
            rook = makesquare(file, colour == WHITE ? 0 : 7);
            filenamed = true;
        } else {
            return 11;
        }
        int32_t &flag = pos.castle[colour][side];
        if (flag) return 7 + 2 * colour + side;  // K Q k q twice: errors 7 to 10
        flag = 1;
        pos.castlerook[colour][side] = rook;
    }
    // The rules change only where a right castles from off the standard
    // squares: a rook off its corner, or (where the record asks for Chess960)
    // the king off the e-file.
    for (int colour = WHITE; colour <= BLACK; colour++) {
        for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
            if (!pos.castle[colour][side]) continue;
            const bool kingoff = king[colour] != filenum(KINGHOME[colour]);
            if (pos.castlerook[colour][side] != corner(colour, side) || ((chess960 || filenamed) && kingoff)) {
                pos.chess960 = true;
            }
        }
    }
    return 0;
}
