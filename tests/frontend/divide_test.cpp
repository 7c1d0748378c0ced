// --divide: one line a root move in coordinate notation, the leaves below it,
// and the sum, in the form engines print their perft divide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/divide.h"
#include "position/position.h"
#include "support/testpos.h"
#include "testsession.h"

namespace {

std::string divide(const char *fen, uint32_t plies) {
    setfen(fen);
    const HashKey before = position.hash;
    std::string out;
    Captured c = capture([&] { EXPECT_EQ(dividecommand(testsession(), plies), 0); });
    EXPECT_EQ(c.err, "") << fen;
    EXPECT_EQ(position.hash.hi, before.hi) << fen;
    EXPECT_EQ(position.hash.lo, before.lo) << fen;
    return c.out;
}

// Promotions name the new piece in lower case, castling is the king's move,
// and an en passant capture goes to the square passed over.
TEST(Divide, CoordinateNotationOfEveryKind) {
    const struct {
        const char *fen;
        uint32_t plies;
        std::vector<std::string> lines;  // some of the lines expected
        const char *total;
    } cases[] = {
        {"n3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", 1, {"b7b8q: 1", "b7b8n: 1", "b7a8r: 1", "b7a8b: 1", "e1d2: 1"}, "13"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 1, {"e1g1: 1", "e1c1: 1", "a1a8: 1"}, "26"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", 2, {"e5d6: 4", "e5e6: 4", "e1d2: 6"}, "38"},
        // Kiwipete at two plies: the public figure and its heaviest move.
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, {"d5e6: 46", "e1g1: 43"}, "2039"},
        // No legal move: no line, and a total of 0.
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 3, {}, "0"},
    };
    for (const auto &c : cases) {
        const std::string out = divide(c.fen, c.plies);
        for (const std::string &line : c.lines) EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << "\n"
                                                                                                    << out;
        const std::string tail = std::string("\nNodes searched: ") + c.total + "\n";
        ASSERT_GE(out.size(), tail.size());
        EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
    }
}

TEST(Divide, RefusesACountTheHistoryCannotHold) {
    setfen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    Captured c = capture([] { EXPECT_EQ(dividecommand(testsession(), MAXHISTORY + 1), 1); });
    EXPECT_EQ(c.out, "");
    EXPECT_NE(c.err.find("--divide=1025: the history holds 1024 more plies at most !"), std::string::npos) << c.err;
}

}  // namespace
