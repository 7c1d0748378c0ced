// The PGN writer (the p command): walks the history back to where it begins,
// tags a position that is not the standard start with its FEN, and replays
// the moves, printing each with its number. The position, the history and
// the redo list end as they were found.
#include <cstdio>

#include "fen/fen.h"
#include "moves/moves.h"
#include "pgn/writer.h"

namespace {

struct StartPiece {
    int type;
    Square pos;
};

// The list order that the sorted insertion gives the start position's
// pieces: by type, king first, and within a type by descending square.
constexpr StartPiece STARTLIST[2][MAXPIECES] = {
    {{KING, 0x40}, {QUEEN, 0x30}, {ROOK, 0x70}, {ROOK, 0x00}, {BISHOP, 0x50}, {BISHOP, 0x20},
     {KNIGHT, 0x60}, {KNIGHT, 0x10}, {PAWN, 0x71}, {PAWN, 0x61}, {PAWN, 0x51}, {PAWN, 0x41},
     {PAWN, 0x31}, {PAWN, 0x21}, {PAWN, 0x11}, {PAWN, 0x01}},
    {{KING, 0x47}, {QUEEN, 0x37}, {ROOK, 0x77}, {ROOK, 0x07}, {BISHOP, 0x57}, {BISHOP, 0x27},
     {KNIGHT, 0x67}, {KNIGHT, 0x17}, {PAWN, 0x76}, {PAWN, 0x66}, {PAWN, 0x56}, {PAWN, 0x46},
     {PAWN, 0x36}, {PAWN, 0x26}, {PAWN, 0x16}, {PAWN, 0x06}},
};

bool isstartlist(int colour) {
    const PieceRecord *r = position.list[colour];
    for (int i = 0; i < MAXPIECES; i++, r = r->next) {
        if (r == nullptr || r->type != STARTLIST[colour][i].type || r->pos != STARTLIST[colour][i].pos)
            return false;
    }
    return r == nullptr;
}

constexpr uint32_t STARTMOVES = 20;  // words in the start position's MoveList

}  // namespace

// Hmove is not looked at: the clock does not change what the game is.
int isstartpos() {
    for (int colour = WHITE; colour <= BLACK; colour++) {
        if (!position.castle[colour][SHORTSIDE] || !position.castle[colour][LONGSIDE]) return 0;
    }
    if (position.enpassant != 0 || position.blackmove != 0) return 0;
    if (position.movelist.moves != STARTMOVES || position.movenum != 1 || position.omoves != 0) return 0;
    return isstartlist(WHITE) && isstartlist(BLACK) ? 1 : 0;
}

int printpgn() {
    HashKey expected = position.hash;
    if (checkposition() != 0) return 1;

    // Every move taken back goes onto the redo list on top of what it holds;
    // refuse at once rather than let the walk overrun it.
    uint32_t n = position.omoves;
    if (n > uint32_t(MAXHISTORY) || position.unmade > uint32_t(MAXHISTORY) - n) return 1;

    while (position.omoves > 0) {
        takeback();
        if (checkposition() != 0) return 1;
    }

    if (!isstartpos()) {
        char fen[FENSTRSIZE];
        makefenstr(fen, FENSTRSIZE);
        printf("[FEN: \"%s\"]\n", fen);
    }
    printf("\n");

    bool first = true;
    while (position.omoves < n) {
        if (position.unmade == 0) return 1;
        Move next = position.unmadelist[position.unmade - 1];
        uint32_t index = 0;
        while (index < position.movelist.moves && index < uint32_t(MOVESTORE) &&
               position.movelist.move[index] != next)
            index++;
        if (index >= position.movelist.moves || index >= uint32_t(MOVESTORE)) return 1;

        char text[MOVETEXTSIZE];
        movetext(index, text, 1);
        if (!position.blackmove) printf(" %u. %s", position.movenum, text);
        else if (first) printf(" %u. ... %s", position.movenum, text);
        else printf(" %s", text);
        first = false;

        if (redomove() != 0) return 1;
        if (checkposition() != 0) return 1;
    }
    printf("\n");

    hashcheck(expected);
    return 0;
}
