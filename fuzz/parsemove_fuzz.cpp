// parsemove on arbitrary text against a few set-up positions chosen by the
// first byte. The parser may only look: the position, its key and its move
// list must be exactly as before, and an accepted text must name a legal move.
#include <cstdint>
#include <cstring>

#include "fen/fen.h"
#include "fuzz/fuzzsupport.h"
#include "moves/moves.h"
#include "moves/san.h"
#include "pgn/game.h"
#include "pgn/gameend.h"
#include "pgn/reader.h"
#include "pgn/scan.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"
#include "pgn/writer.h"
#include "position/position.h"
#include "report/report.h"

namespace {

// The target's position.
Position position;
MessageSink sink{};  // the set-ups print through it

constexpr uint32_t SEED = 0x12345678;
constexpr int TEXTSIZE = 256;

// Castling both ways, en passant, promotions with and without capture, the
// b-pawn against a bishop, two knights for one square, Black to move.
const char *const FENS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "2r1k3/1P6/8/8/8/2p5/1P6/4KB2 w - - 0 1",
    "4k3/8/8/B7/8/2r5/1P6/4B1K1 w - - 0 1",
    "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1",
    "r3k2r/pppq1ppp/8/8/3pP3/8/PPP2PPP/R3K2R b KQkq e3 0 1",
    "8/8/8/8/8/8/1p4k1/2N1K3 b - - 0 1",
};
constexpr int NFENS = int(sizeof FENS / sizeof FENS[0]);

Position saved[NFENS];

bool unchanged(const Position &a, const Position &b) {
    if (memcmp(a.board, b.board, sizeof a.board) != 0) return false;
    if (memcmp(a.pieces, b.pieces, sizeof a.pieces) != 0) return false;
    if (memcmp(a.npieces, b.npieces, sizeof a.npieces) != 0) return false;
    if (a.list[0] != b.list[0] || a.list[1] != b.list[1]) return false;
    if (a.blackmove != b.blackmove || memcmp(a.castle, b.castle, sizeof a.castle) != 0 ||
        memcmp(a.castlerook, b.castlerook, sizeof a.castlerook) != 0 || a.chess960 != b.chess960 ||
        a.enpassant != b.enpassant)
        return false;
    if (a.hash != b.hash || a.omoves != b.omoves || a.movenum != b.movenum || a.Hmove != b.Hmove ||
        a.refused != b.refused)
        return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    makekeys(SEED);
    fuzzsilence();
    for (int i = 0; i < NFENS; i++) {
        const char *fen = FENS[i];
        const char *blank = strchr(fen, ' ');
        char placement[128];
        memcpy(placement, fen, size_t(blank - fen));
        placement[blank - fen] = '\0';
        if (checkfen(sink, position, placement, 1) != 0 || fentail(sink, position, blank, int(strlen(blank)), 1) != 0 ||
            finishsetup(sink, position) != 0)
            fuzzfail("a fixed position does not set up");
        saved[i] = position;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const int which = data[0] % NFENS;
    char text[TEXTSIZE];
    const size_t n = size - 1 < sizeof text - 1 ? size - 1 : sizeof text - 1;
    memcpy(text, data + 1, n);
    text[n] = '\0';

    position = saved[which];
    MoveList list;
    genmoves(position, list);
    unsigned index = 0;
    const int rc = parsemove(position, list, text, &index);
    if (!unchanged(position, saved[which])) fuzzfail("parsemove changed the position");
    if (position.hash != fullhash(position)) fuzzfail("key differs from the full hash after parsemove");
    if (rc == 0) {
        if (index >= list.moves) fuzzfail("accepted move index outside the list");
        const int illegal = makemove(position, list.move[index]);
        unmakemove(position);
        if (illegal) fuzzfail("accepted an illegal move");
    }
    return 0;
}
