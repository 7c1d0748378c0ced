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
    int file;
};

// The list order that the sorted insertion gives the start position's
// pieces, the same for both colours: by type, king first, and within a type
// by descending square. The pieces stand on the back rank, the pawns on the
// rank in front of it.
constexpr StartPiece STARTLIST[MAXPIECES] = {
    {KING, 4},
    {QUEEN, 3},
    {ROOK, 7},
    {ROOK, 0},
    {BISHOP, 5},
    {BISHOP, 2},
    {KNIGHT, 6},
    {KNIGHT, 1},
    {PAWN, 7},
    {PAWN, 6},
    {PAWN, 5},
    {PAWN, 4},
    {PAWN, 3},
    {PAWN, 2},
    {PAWN, 1},
    {PAWN, 0},
};

bool isstartlist(int colour) {
    const int backrank = ranknum(KINGHOME[colour]);
    const int pawnrank = colour == WHITE ? backrank + UP : backrank + DOWN;
    const PieceRecord *r = firstpiece(position, colour);
    for (int i = 0; i < MAXPIECES; i++) {
        const StartPiece &p = STARTLIST[i];
        const Square home = makesquare(p.file, p.type == PAWN ? pawnrank : backrank);
        if (r == nullptr || r->type != p.type || r->pos != home) return false;
        r = nextpiece(position, colour, r);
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
    MoveList list;
    genmoves(position, list);
    if (list.moves != STARTMOVES || position.movenum != 1 || position.omoves != 0) return 0;
    return isstartlist(WHITE) && isstartlist(BLACK) ? 1 : 0;
}

int printpgn() {
    HashKey expected = position.hash;
    if (printfindings(checkposition(position)) != 0) return 1;

    // Every move taken back goes onto the redo list on top of what it holds;
    // refuse at once rather than let the walk overrun it.
    uint32_t n = position.omoves;
    if (n > uint32_t(MAXHISTORY) || position.unmade > uint32_t(MAXHISTORY) - n) return 1;

    while (position.omoves > 0) {
        takeback(position);
        if (printfindings(checkposition(position)) != 0) return 1;
    }

    if (!isstartpos()) {
        char fen[FENSTRSIZE];
        makefenstr(position, fen, FENSTRSIZE);
        // The tag pair PGN readers look for, this tool's R included.
        printf("[SetUp \"1\"]\n[FEN \"%s\"]\n", fen);
    }
    printf("\n");

    // Export form, so that any PGN reader takes the game back: "12... Kd7"
    // for Black's first move, no stalemate mark (a '=' readers take for a
    // promotion), and a result token, the real one after mate or stalemate.
    bool first = true;
    const char *result = "*";
    while (position.omoves < n) {
        if (position.unmade == 0) return 1;
        Move next = position.unmadelist[position.unmade - 1];
        MoveList list;
        genmoves(position, list);
        uint32_t index = 0;
        while (index < list.moves && index < uint32_t(MOVESTORE) && list.move[index] != next) index++;
        if (index >= list.moves || index >= uint32_t(MOVESTORE)) return 1;

        char text[MOVETEXTSIZE];
        const int length = movetext(position, list, index, text, 1);
        const char mark = length > 0 ? text[length - 1] : '\0';
        result = mark == '#' ? (position.blackmove ? "0-1" : "1-0") : mark == '=' ? "1/2-1/2"
                                                                                  : "*";
        if (mark == '=') text[length - 1] = '\0';
        if (!position.blackmove) printf(" %u. %s", position.movenum, text);
        else if (first) printf(" %u... %s", position.movenum, text);
        else printf(" %s", text);
        first = false;

        if (redomove(position) != 0) return 1;
        if (printfindings(checkposition(position)) != 0) return 1;
    }
    printf(" %s\n", result);

    printfindings(hashcheck(position, expected));
    return 0;
}
