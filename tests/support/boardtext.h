// The placement and castling fields of a FEN record put straight on a
// cleared position, without the fen/ library: shared by the tests' set-up
// and the benchmarks' boards.
#pragma once

#include "position/position.h"

namespace boardtext {

inline int piecetype(char c) {
    switch (c | 0x20) {
    case 'k': return KING;
    case 'q': return QUEEN;
    case 'r': return ROOK;
    case 'b': return BISHOP;
    case 'n': return KNIGHT;
    case 'p': return PAWN;
    default: return 0;
    }
}

}  // namespace boardtext

// Places the pieces of the placement field at p, up to a blank or the end;
// returns where it stopped, or nullptr with why set for a letter that is no
// piece, a square off the board or a 17th piece of a colour.
inline const char *placeboard(Position &pos, const char *p, const char **why) {
    int file = 0, rank = 7;
    for (; *p != '\0' && *p != ' '; p++) {
        if (*p == '/') {
            rank--;
            file = 0;
        } else if (*p >= '1' && *p <= '8') {
            file += *p - '0';
        } else {
            const int type = boardtext::piecetype(*p);
            const int colour = (*p & 0x20) ? BLACK : WHITE;
            if (type == 0 || file > 7 || rank < 0) {
                *why = "bad placement in FEN: ";
                return nullptr;
            }
            if (pos.npieces[colour] >= MAXPIECES) {
                *why = "more than 16 pieces of a colour in FEN: ";
                return nullptr;
            }
            placepiece(pos, type, makesquare(file, rank), colour);
            file++;
        }
    }
    return p;
}

// Sets the castling rights the field at p names (K, Q, k, q; anything else
// is passed over) up to a blank or the end; returns where it stopped.
inline const char *placecastling(Position &pos, const char *p) {
    for (; *p != '\0' && *p != ' '; p++) {
        if (*p == 'K') pos.castle[WHITE][SHORTSIDE] = 1;
        if (*p == 'Q') pos.castle[WHITE][LONGSIDE] = 1;
        if (*p == 'k') pos.castle[BLACK][SHORTSIDE] = 1;
        if (*p == 'q') pos.castle[BLACK][LONGSIDE] = 1;
    }
    return p;
}
