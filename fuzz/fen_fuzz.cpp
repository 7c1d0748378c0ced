// A FEN or EPD record as readfen sees it: the first word is the placement,
// the rest the tail. Runs without and with reports, and for every record
// that sets up a position writes it back out and reads that again, which
// must give the same position.
#include <cstdint>
#include <cstring>

#include "fen/fen.h"
#include "fuzz/fuzzsupport.h"
#include "moves/moves.h"
#include "position/position.h"
#include "report/report.h"

namespace {

// The target's position, and the sink its set-ups print through.
Position position;
MessageSink sink{};

constexpr uint32_t SEED = 0x12345678;
constexpr int RECORDSIZE = 1024;  // readfen looks at no more of a file

// Places, reads the tail, finishes; 0 when the position was set up.
int setup(const char *bytes, int length, int report) {
    char word[FENWORDSIZE];
    int pos = 0;
    int size = FENWORDSIZE;
    if (fenword(bytes, length, &pos, word, &size) != 0) return 1;
    if (checkfen(sink, position, word, report) != 0) return 1;
    if (fentail(sink, position, bytes + pos, length - pos, report) != 0) return 1;
    return finishsetup(sink, position);
}

bool samestate(const Position &a, const Position &b) {
    MoveList al, bl;
    genmoves(a, al);
    genmoves(b, bl);
    return memcmp(a.board, b.board, sizeof a.board) == 0 && a.blackmove == b.blackmove &&
           memcmp(a.castle, b.castle, sizeof a.castle) == 0 &&
           a.enpassant == b.enpassant && a.hash == b.hash && a.Hmove == b.Hmove && a.movenum == b.movenum &&
           al.moves == bl.moves && memcmp(al.move, bl.move, al.moves * sizeof(Move)) == 0;
}

Position first;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    makekeys(SEED);
    fuzzsilence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char bytes[RECORDSIZE];
    const int length = int(size < sizeof bytes ? size : sizeof bytes);
    memcpy(bytes, data, size_t(length));

    const int quiet = setup(bytes, length, 0);
    const int loud = setup(bytes, length, 1);
    if (quiet != loud) fuzzfail("the report flag changed the outcome");
    if (loud != 0) return 0;

    if (position.hash != fullhash(position)) fuzzfail("key differs from the full hash after set-up");
    MoveList list;
    genmoves(position, list);
    if (list.moves > unsigned(MAXMOVES)) fuzzfail("more moves than a move list may report");

    first = position;
    char record[FENSTRSIZE];
    const int written = makefenstr(position, record, FENSTRSIZE);
    if (setup(record, written, 0) != 0) fuzzfail("a written record does not read back");
    if (!samestate(first, position)) fuzzfail("a written record reads back as another position");
    return 0;
}
