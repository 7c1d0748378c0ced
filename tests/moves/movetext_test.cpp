// Move text: end marks, disambiguation by legal rivals only, and the move list.
#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "moves/moves.h"
#include "support/testpos.h"

namespace {

constexpr const char *START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Index of the move from one square to another (and of the given kind, when
// not -1) in the current MoveList, or -1.
int findmove(const char *from, const char *to, int kind = -1) {
    Square f = makesquare(from[0] - 'a', from[1] - '1');
    Square t = makesquare(to[0] - 'a', to[1] - '1');
    const MoveList &ml = movesof();
    for (uint32_t j = 0; j < ml.moves; j++) {
        Move m = ml.move[j];
        if (moveto(m) != t || position.pieces[position.blackmove][movepiece(m)].pos != f) continue;
        if (kind == -1 || movekind(m) == kind) return int(j);
    }
    return -1;
}

struct TextCase {
    const char *name;
    const char *fen;
    const char *from, *to;
    int kind;           // -1: the only move between the squares
    const char *full;   // text with full = 1
    const char *quick;  // text with full = 0
};

const TextCase TEXTCASES[] = {
    {"check", "r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1", "a8", -1, "Rxa8+", "Rxa8+"},
    {"mate", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1", "a8", -1, "Ra8#", "Ra8+"},
    {"stalemate", "7k/8/5K2/8/8/8/8/6Q1 w - - 0 1", "g1", "g6", -1, "Qg6=", "Qg6"},
    {"promotion stalemates", "8/4P3/8/8/5K1k/8/6P1/8 w - - 0 1", "e7", "e8", KIND_PROMQ, "e8=Q=", "e8=Q"},
    {"underpromotion", "8/4P3/8/8/5K1k/8/6P1/8 w - - 0 1", "e7", "e8", KIND_PROMR, "e8=R", "e8=R"},
    {"pinned knight illegal", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2", "f4", -1, "Nf4@", "Nf4@"},
    {"rook file a", "4k3/8/8/8/8/8/6K1/R6R w - - 0 1", "a1", "d1", -1, "Rad1", "Rad1"},
    {"rook file h", "4k3/8/8/8/8/8/6K1/R6R w - - 0 1", "h1", "d1", -1, "Rhd1", "Rhd1"},
    {"rook rank 1", "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1", "a3", -1, "R1a3", "R1a3"},
    {"rook rank 5", "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5", "a3", -1, "R5a3", "R5a3"},
    {"queen both", "8/7k/8/8/8/Q7/7K/Q1Q5 w - - 0 1", "a1", "c3", -1, "Qa1c3", "Qa1c3"},
    {"queen file", "8/7k/8/8/8/Q7/7K/Q1Q5 w - - 0 1", "c1", "c3", -1, "Qcc3", "Qcc3"},
    {"queen rank", "8/7k/8/8/8/Q7/7K/Q1Q5 w - - 0 1", "a3", "c3", -1, "Q3c3", "Q3c3"},
    {"knight b", "k7/8/8/8/8/5N2/8/1N5K w - - 0 1", "b1", "d2", -1, "Nbd2", "Nbd2"},
    {"knight f", "k7/8/8/8/8/5N2/8/1N5K w - - 0 1", "f3", "d2", -1, "Nfd2", "Nfd2"},
    {"rival pinned", "k7/8/8/3b4/8/5N2/8/1N5K w - - 0 1", "b1", "d2", -1, "Nd2", "Nd2"},
    {"pinned one", "k7/8/8/3b4/8/5N2/8/1N5K w - - 0 1", "f3", "d2", -1, "Nd2@", "Nd2@"},
    {"pawn capture", "4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "e4", "d5", -1, "exd5", "exd5"},
    {"other pawn capture", "4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "c4", "d5", -1, "cxd5", "cxd5"},
    {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", KIND_EP, "exd6", "exd6"},
    {"long castling", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1", "c1", KIND_LONG, "O-O-O", "O-O-O"},
    {"short castling check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", KIND_SHORT, "O-O+", "O-O+"},
    {"capture promotion mate", "r6k/1P4pp/8/8/8/8/8/2K5 w - - 0 1", "b7", "a8", KIND_PROMQ, "bxa8=Q#", "bxa8=Q+"},
    {"promotion check", "r6k/1P4pp/8/8/8/8/8/2K5 w - - 0 1", "b7", "b8", KIND_PROMQ, "b8=Q+", "b8=Q+"},
    {"black knight", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", "g8", "e7", -1, "Ne7", "Ne7"},
};

void PrintTo(const TextCase &c, std::ostream *os) { *os << c.from << c.to << " in " << c.fen; }

class MoveTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(MoveTextTest, TextAndUnchangedPosition) {
    const TextCase &c = GetParam();
    setfen(c.fen);
    int i = findmove(c.from, c.to, c.kind);
    ASSERT_GE(i, 0) << "no move " << c.from << c.to;
    PositionSnapshot before = snapshot();
    MoveList list = movesof();
    for (int full = 1; full >= 0; full--) {
        char text[MOVETEXTSIZE];
        memset(text, 'X', sizeof text);
        int len = movetext(position, movesof(), unsigned(i), text, full);
        EXPECT_STREQ(full ? c.full : c.quick, text) << "full=" << full;
        EXPECT_EQ(int(strlen(text)), len);
        // The list was regenerated for the replies and back again: same words, same order.
        EXPECT_EQ("", comparesnapshots(before, snapshot()));
        ASSERT_EQ(list.moves, movesof().moves);
        EXPECT_EQ(0, memcmp(list.move, movesof().move, list.moves * sizeof(Move)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveTextTest, testing::ValuesIn(TEXTCASES),
                         [](const testing::TestParamInfo<TextCase> &info) {
                             std::string s = info.param.name;
                             for (char &ch : s)
                                 if (!isalnum((unsigned char)ch)) ch = '_';
                             return s;
                         });

TEST(MoveText, StartPositionNumbersAndRange) {
    setfen(START);
    char text[MOVETEXTSIZE];
    EXPECT_EQ(3, movetext(position, movesof(), 0, text, 1));
    EXPECT_STREQ("Nh3", text);
    EXPECT_EQ(2, movetext(position, movesof(), 11, text, 1));
    EXPECT_STREQ("e4", text);
    unsigned moves = movesof().moves;
    strcpy(text, "junk");
    EXPECT_EQ(0, movetext(position, movesof(), moves, text, 1));
    EXPECT_STREQ("", text);
    EXPECT_EQ(0, movetext(position, movesof(), 1000, text, 0));
    EXPECT_STREQ("", text);
}

// One free history entry lets the move be made but none of the replies: the
// replies cannot be counted, so the text carries no mate or stalemate mark,
// only the check it can see (a 1023-ply game read from PGN ends this way).
TEST(MoveText, NoReplyCountWithOneHistoryEntryLeft) {
    setfen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    position.omoves = MAXHISTORY - 1;
    PositionSnapshot before = snapshot();
    char text[MOVETEXTSIZE];
    movetext(position, movesof(), unsigned(findmove("a1", "a8")), text, 1);
    EXPECT_STREQ("Ra8+", text);
    movetext(position, movesof(), unsigned(findmove("g1", "f1")), text, 1);
    EXPECT_STREQ("Kf1", text);
    EXPECT_EQ("", comparesnapshots(before, snapshot()));
    EXPECT_EQ(0u, position.refused);
}

TEST(MoveList, StartPosition) {
    setfen(START);
    std::string out = capturestdout([] { listmoves(position); });
    EXPECT_EQ(
        "Moves (20): 1 (0):Nh3 2 (1):Nf3 3 (2):Nc3 4 (3):Na3 5 (4):h3\n"
        " 6 (5):h4 7 (6):g3 8 (7):g4 9 (8):f3 10 (9):f4 11 (10):e3\n"
        " 12 (11):e4 13 (12):d3 14 (13):d4 15 (14):c3 16 (15):c4 17 (16):b3\n"
        " 18 (17):b4 19 (18):a3 20 (19):a4\n"
        "Total 20 legal moves !\n",
        out);
}

// Illegal moves are left out, but the numbers in parentheses stay list indices.
TEST(MoveList, SkipsIllegalMoves) {
    setfen("3rk3/8/8/8/8/8/8/4K3 w - - 0 1");
    std::string out = capturestdout([] { listmoves(position); });
    EXPECT_EQ("Moves (5): 1 (0):Ke2 2 (2):Kf1 3 (4):Kf2\nTotal 3 legal moves !\n", out);
}

TEST(MoveList, MatedSideHasNoMoves) {
    // Fool's mate: White has pseudo-legal moves, none of them legal.
    setfen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    unsigned moves = movesof().moves;
    ASSERT_GT(moves, 0u);
    std::string out = capturestdout([] { listmoves(position); });
    EXPECT_EQ("Moves (" + std::to_string(moves) + "):END OF GAME !\n", out);
}

// Exactly five moves fill the first line: its line feed is not doubled.
TEST(MoveList, FullFirstLine) {
    setfen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    std::string out = capturestdout([] { listmoves(position); });
    EXPECT_EQ("Moves (5): 1 (0):Ke2 2 (1):Kd2 3 (2):Kf1 4 (3):Kd1 5 (4):Kf2\nTotal 5 legal moves !\n", out);
}

}  // namespace
