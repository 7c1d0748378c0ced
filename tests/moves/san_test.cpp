// The algebraic move parser: each text either names exactly one legal move of
// the list or fails, and the position and its list are untouched either way.
#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "moves/moves.h"
#include "moves/san.h"
#include "support/testpos.h"

namespace {

constexpr const char *START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char *KNIGHTS = "k7/8/8/8/8/5N2/8/1N5K w - - 0 1";
constexpr const char *PINNED = "k7/8/8/3b4/8/5N2/8/1N5K w - - 0 1";  // f3 pinned by d5
constexpr const char *CASTLE = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char *CASTLEB = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
constexpr const char *PROMOTE = "8/4P3/8/8/8/8/k7/4K3 w - - 0 1";
constexpr const char *PROMOTEB = "4k3/8/8/8/8/8/3p4/K7 b - - 0 1";
constexpr const char *EP = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
constexpr const char *PAWNS = "4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1";
// Bishop e1 and pawn b2 can both take the knight on c3; a second bishop on a5.
constexpr const char *BQ = "7k/8/8/8/8/2n5/1P6/4B1K1 w - - 0 1";
constexpr const char *BQ2 = "7k/8/8/B7/8/2n5/1P6/4B1K1 w - - 0 1";
constexpr const char *BQBISHOP = "7k/8/8/8/8/2n5/8/4B1K1 w - - 0 1";
constexpr const char *BQPAWN = "7k/8/8/8/8/2n5/1P6/6K1 w - - 0 1";
constexpr const char *BFILE = "4k3/8/8/8/1P6/8/8/4KB2 w - - 0 1";  // b4 pawn, f1 bishop
constexpr const char *B7 = "2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1";    // b7 pawn, rook c8
constexpr const char *ROOK = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";

struct ParseCase {
    const char *fen;
    const char *text;
    const char *from, *to;  // nullptr: the text must fail
    int kind;               // -1: the only move between the squares
};

const ParseCase CASES[] = {
    // Every spelling of e4 and Nf3.
    {START, "e4", "e2", "e4", -1},
    {START, "E4", "e2", "e4", -1},
    {START, "Pe4", "e2", "e4", -1},
    {START, "pe4", "e2", "e4", -1},
    {START, "Ee4", "e2", "e4", -1},
    {START, "e2e4", "e2", "e4", -1},
    {START, "e2-e4", "e2", "e4", -1},
    {START, " \te4 \r\n", "e2", "e4", -1},
    {START,
     "\xE9"
     "e4",
     "e2", "e4", -1},  // bytes above 127 name a pawn
    {START, "Nf3", "g1", "f3", -1},
    {START, "nf3", "g1", "f3", -1},
    {START, "Ngf3", "g1", "f3", -1},
    {START, "N1f3", "g1", "f3", -1},
    {START, "Ng1f3", "g1", "f3", -1},
    {START, "Ng1-f3", "g1", "f3", -1},
    {START, "g1f3", "g1", "f3", -1},
    {START, "Nf3+", "g1", "f3", -1},
    {START, "Nf3!?", "g1", "f3", -1},
    {START, "Nf3#", "g1", "f3", -1},
    {START, "Nf", "g1", "f3", -1},
    {START, "e5", nullptr, nullptr, 0},
    {START, "Nd2", nullptr, nullptr, 0},
    {START, "Qe4", nullptr, nullptr, 0},
    {START, "xe4", nullptr, nullptr, 0},
    {START, "Nbd1d2", nullptr, nullptr, 0},
    {START, "e9", nullptr, nullptr, 0},
    {START, "i4", nullptr, nullptr, 0},
    {START, "ye4", nullptr, nullptr, 0},
    {START, "e", nullptr, nullptr, 0},
    {START, "", nullptr, nullptr, 0},
    {START, "   ", nullptr, nullptr, 0},
    {START, " e ", nullptr, nullptr, 0},
    {START, "+!", nullptr, nullptr, 0},
    // Two knights reach d2; with f3 pinned only b1 counts.
    {KNIGHTS, "Nd2", nullptr, nullptr, 0},
    {KNIGHTS, "Nbd2", "b1", "d2", -1},
    {KNIGHTS, "Nfd2", "f3", "d2", -1},
    {PINNED, "Nd2", "b1", "d2", -1},
    {PINNED, "Nfd2", nullptr, nullptr, 0},
    // Castling spellings, and castling as a king move.
    {CASTLE, "O-O", "e1", "g1", KIND_SHORT},
    {CASTLE, "o-o", "e1", "g1", KIND_SHORT},
    {CASTLE, "0-0", "e1", "g1", KIND_SHORT},
    {CASTLE, "O-0+", "e1", "g1", KIND_SHORT},
    {CASTLE, "O-O-O", "e1", "c1", KIND_LONG},
    {CASTLE, "0-0-0", "e1", "c1", KIND_LONG},
    {CASTLE, "Kg1", "e1", "g1", KIND_SHORT},
    {CASTLE, "e1g1", "e1", "g1", KIND_SHORT},
    {CASTLE, "Kc1", "e1", "c1", KIND_LONG},
    {CASTLE, "xO-O", nullptr, nullptr, 0},
    {CASTLE, "OO", nullptr, nullptr, 0},
    {CASTLE, "O-O-O-O", nullptr, nullptr, 0},
    {CASTLEB, "O-O", "e8", "g8", KIND_SHORT},
    {CASTLEB, "o-o-o", "e8", "c8", KIND_LONG},
    // Promotion: a pawn reaching the last rank without a letter becomes a queen.
    {PROMOTE, "e8", "e7", "e8", KIND_PROMQ},
    {PROMOTE, "e8=Q+", "e7", "e8", KIND_PROMQ},
    {PROMOTE, "e8=N", "e7", "e8", KIND_PROMN},
    {PROMOTE, "e8N", "e7", "e8", KIND_PROMN},
    {PROMOTE, "e8n", "e7", "e8", KIND_PROMN},
    {PROMOTE, "Pe8=B", "e7", "e8", KIND_PROMB},
    {PROMOTE, "e7e8q", "e7", "e8", KIND_PROMQ},
    {PROMOTE, "e7e8", "e7", "e8", KIND_PROMQ},
    {PROMOTE, "e7e8r", "e7", "e8", KIND_PROMR},
    {PROMOTE, "Ke2=Q", nullptr, nullptr, 0},
    {PROMOTEB, "d1", "d2", "d1", KIND_PROMQ},
    {PROMOTEB, "d1=N", "d2", "d1", KIND_PROMN},
    {PROMOTEB, "d8=Q", nullptr, nullptr, 0},
    // En passant with and without its suffix, and the file shorthand.
    {EP, "exd6ep", "e5", "d6", KIND_EP},
    {EP, "exd6e.p.", nullptr, nullptr, 0},
    {EP, "exd6", "e5", "d6", KIND_EP},
    {EP, "ed", "e5", "d6", KIND_EP},
    {PAWNS, "ed", "e4", "d5", -1},
    {PAWNS, "exd", "e4", "d5", -1},
    {PAWNS, "cd", "c4", "d5", -1},
    {PAWNS, "Pd", nullptr, nullptr, 0},  // two pawns take on the d-file
    {PAWNS, "Kd", nullptr, nullptr, 0},  // two king moves to the d-file
    {PAWNS, "xd", nullptr, nullptr, 0},
    // The b-question: bishop e1 or pawn b2 onto c3.
    {BQ, "bxc3", "b2", "c3", -1},
    {BQ, "bc", "b2", "c3", -1},
    {BQ, "bc3", "b2", "c3", -1},
    {BQ, "b2c3", "b2", "c3", -1},
    {BQ, "Bxc3", "e1", "c3", -1},
    {BQ, "Bc", "e1", "c3", -1},
    {BQ, "Bc3", "e1", "c3", -1},
    {BQBISHOP, "bxc3", "e1", "c3", -1},
    {BQPAWN, "Bxc3", "b2", "c3", -1},
    // Two bishops: the bare letter means the pawn; naming a bishop picks it.
    {BQ2, "bxc3", "b2", "c3", -1},
    {BQ2, "Bxc3", "b2", "c3", -1},
    {BQ2, "Bexc3", "e1", "c3", -1},
    {BQ2, "B1xc3", "e1", "c3", -1},
    {BQ2, "Baxc3", "a5", "c3", -1},
    {BQ2, "B5xc3", "a5", "c3", -1},
    {BQ2, "b2c3", "b2", "c3", -1},
    // Before a square on the b-file without a capture mark, b is a bishop.
    {BFILE, "b5", "b4", "b5", -1},
    {BFILE, "Bb5", "f1", "b5", -1},
    {BFILE, "bb5", "f1", "b5", -1},
    {B7, "b8", "b7", "b8", KIND_PROMQ},
    {B7, "b8=Q", "b7", "b8", KIND_PROMQ},
    {B7, "b8N", "b7", "b8", KIND_PROMN},
    {B7, "bb8", nullptr, nullptr, 0},
    {B7, "Bb8", nullptr, nullptr, 0},
    {B7, "bxc8", nullptr, nullptr, 0},
    {B7, "bc", nullptr, nullptr, 0},
    {B7, "bxc8=N", "b7", "c8", KIND_PROMN | CAPTURE},
    {B7, "bc=R", "b7", "c8", KIND_PROMR | CAPTURE},
    {B7, "bcR", "b7", "c8", KIND_PROMR | CAPTURE},
    // Coordinate form: the piece on the source square decides the default promotion.
    {B7, "b7b8", "b7", "b8", KIND_PROMQ},
    {B7, "b7c8", "b7", "c8", KIND_PROMQ | CAPTURE},
    {B7, "b7b8n", "b7", "b8", KIND_PROMN},
    {ROOK, "a1a8", "a1", "a8", -1},
    {ROOK, "Ra8", "a1", "a8", -1},
    {ROOK, "Ra1a8", "a1", "a8", -1},
    {ROOK, "a1a8q", nullptr, nullptr, 0},
};

// Index of the move between the squares of the kind's flag bits (kind -1: the
// only such move), or -1.
int findmove(const char *from, const char *to, int flags) {
    Square f = makesquare(from[0] - 'a', from[1] - '1');
    Square t = makesquare(to[0] - 'a', to[1] - '1');
    const MoveList &ml = movesof();
    int found = -1;
    for (uint32_t j = 0; j < ml.moves; j++) {
        Move m = ml.move[j];
        if (moveto(m) != t || position.pieces[position.blackmove][movepiece(m)].pos != f) continue;
        if (flags != -1 && moveflags(m) != flags) continue;
        if (found >= 0) return -2;  // the case must name one move
        found = int(j);
    }
    return found;
}

void PrintTo(const ParseCase &c, std::ostream *os) { *os << '"' << c.text << "\" in " << c.fen; }

class ParseMoveTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseMoveTest, FindsTheOneMoveOrFails) {
    const ParseCase &c = GetParam();
    setfen(c.fen);
    PositionSnapshot before = snapshot();
    MoveList list = movesof();
    unsigned index = 9999;
    int result = parsemove(position, movesof(), c.text, &index);
    if (c.from == nullptr) {
        EXPECT_EQ(1, result);
    } else {
        int expected = findmove(c.from, c.to, c.kind);
        ASSERT_GE(expected, 0) << "bad case: " << c.from << c.to;
        ASSERT_EQ(0, result);
        EXPECT_EQ(unsigned(expected), index);
    }
    EXPECT_EQ("", comparesnapshots(before, snapshot()));
    ASSERT_EQ(list.moves, movesof().moves);
    EXPECT_EQ(0, memcmp(list.move, movesof().move, list.moves * sizeof(Move)));

    // For a caller that makes the move: the same answer, or a single
    // candidate whose legality decides it.
    Move word = 0;
    const int tomake = parsemovetomake(position, c.text, &word);
    if (tomake == PARSE_UNJUDGED) {
        const bool legal = makemove(position, word) == 0;
        unmakemove(position);
        EXPECT_EQ(legal, c.from != nullptr);
        if (legal) {
            EXPECT_EQ(word, list.move[index]);
        }
    } else {
        EXPECT_EQ(tomake, result);
        if (result == 0) {
            EXPECT_EQ(word, list.move[index]);
        }
    }
    EXPECT_EQ("", comparesnapshots(before, snapshot()));
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseMoveTest, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<ParseCase> &info) {
                             std::string s = std::to_string(info.index) + "_";
                             for (const char *p = info.param.text; *p; p++)
                                 s += isalnum((unsigned char)*p) ? *p : '_';
                             return s;
                         });

// Every legal move's own text, as the tool writes it, reads back as that move.
TEST(ParseMove, ReadsBackItsOwnText) {
    const char *fens[] = {START, KNIGHTS, PINNED, CASTLE, CASTLEB, EP, BQ, BQ2, B7,
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"};
    for (const char *fen : fens) {
        setfen(fen);
        const MoveList moves = movesof();
        for (unsigned j = 0; j < moves.moves; j++) {
            char text[MOVETEXTSIZE];
            movetext(position, movesof(), j, text, 1);
            if (text[strlen(text) - 1] == '@') continue;
            unsigned index = 9999;
            EXPECT_EQ(0, parsemove(position, movesof(), text, &index)) << fen << ": " << text;
            EXPECT_EQ(j, index) << fen << ": " << text;
        }
    }
}

}  // namespace
