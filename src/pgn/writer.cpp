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

bool isstartlist(const Position &pos, int colour) {
    const int backrank = ranknum(KINGHOME[colour]);
    const int pawnrank = colour == WHITE ? backrank + UP : backrank + DOWN;
    const PieceRecord *r = firstpiece(pos, colour);
    for (int i = 0; i < MAXPIECES; i++) {
        const StartPiece &p = STARTLIST[i];
        const Square home = makesquare(p.file, p.type == PAWN ? pawnrank : backrank);
        if (r == nullptr || r->type != p.type || r->pos != home) return false;
        r = nextpiece(pos, colour, r);
    }
    return r == nullptr;
}

constexpr uint32_t STARTMOVES = 20;  // words in the start position's MoveList

}  // namespace

// Hmove is not looked at: the clock does not change what the game is.
int isstartpos(const Position &pos) {
    for (int colour = WHITE; colour <= BLACK; colour++) {
        if (!pos.castle[colour][SHORTSIDE] || !pos.castle[colour][LONGSIDE]) return 0;
    }
    if (pos.enpassant != 0 || pos.blackmove != 0) return 0;
    MoveList list;
    genmoves(pos, list);
    if (list.moves != STARTMOVES || pos.movenum != 1 || pos.omoves != 0) return 0;
    return isstartlist(pos, WHITE) && isstartlist(pos, BLACK) ? 1 : 0;
}

// The game is taken back and replayed on a copy, so the game itself and its
// redo list stay as they are.
int printpgn(MessageSink &sink, const Position &game) {
    Position pos = game;
    HashKey expected = pos.hash;
    if (printfindings(sink, checkposition(pos)) != 0) return 1;

    const uint32_t n = pos.omoves;
    Move line[MAXHISTORY];  // the game's moves, as the lists held them
    while (pos.omoves > 0) {
        line[pos.omoves - 1] = lastmoveword(pos);
        unmakemove(pos);
        if (printfindings(sink, checkposition(pos)) != 0) return 1;
    }

    if (!isstartpos(pos)) {
        char fen[FENSTRSIZE];
        makefenstr(pos, fen, FENSTRSIZE);
        // The tag pair PGN readers look for, this tool's R included; other
        // readers take a Shredder-FEN castling field only with the tag.
        if (pos.chess960) printf("[Variant \"Chess960\"]\n");
        printf("[SetUp \"1\"]\n[FEN \"%s\"]\n", fen);
    }
    printf("\n");

    // Export form, so that any PGN reader takes the game back: "12... Kd7"
    // for Black's first move, no stalemate mark (a '=' readers take for a
    // promotion), and a result token, the real one after mate or stalemate.
    bool first = true;
    const char *result = "*";
    for (uint32_t k = 0; k < n; k++) {
        const Move next = line[k];
        MoveList list;
        genmoves(pos, list);
        uint32_t index = 0;
        while (index < list.moves && index < uint32_t(MOVESTORE) && list.move[index] != next) index++;
        if (index >= list.moves || index >= uint32_t(MOVESTORE)) return 1;

        char text[MOVETEXTSIZE];
        const int length = movetext(pos, list, index, text, 1);
        const char mark = length > 0 ? text[length - 1] : '\0';
        result = mark == '#' ? (pos.blackmove ? "0-1" : "1-0") : mark == '=' ? "1/2-1/2"
                                                                             : "*";
        if (mark == '=') text[length - 1] = '\0';
        if (!pos.blackmove) printf(" %u. %s", pos.movenum, text);
        else if (first) printf(" %u... %s", pos.movenum, text);
        else printf(" %s", text);
        first = false;

        if (makemove(pos, next) != 0) {
            unmakemove(pos);
            return 1;
        }
        if (printfindings(sink, checkposition(pos)) != 0) return 1;
    }
    printf(" %s\n", result);

    printfindings(sink, hashcheck(pos, expected));
    return 0;
}
