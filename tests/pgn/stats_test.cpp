// Counts past 2^32: every counter that grows with the input has 64 bits, and
// the texts that print them show the whole number.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "pgn/pgnrun.h"
#include "pgn/gamechecker.h"
#include "pgn/reader.h"
#include "pgn/stats.h"
#include "support/testpos.h"

namespace {

static_assert(std::is_same_v<decltype(PgnReader::line), uint64_t>);
static_assert(std::is_same_v<decltype(PgnReader::bytes), uint64_t>);
static_assert(std::is_same_v<decltype(PgnTotals::games), uint64_t>);
static_assert(std::is_same_v<decltype(PgnTotals::totalmoves), uint64_t>);
static_assert(std::is_same_v<decltype(PgnTotals::legalmoves), uint64_t>);
static_assert(std::is_same_v<decltype(PgnStats::pawnmoves), uint64_t>);
static_assert(std::is_same_v<std::remove_extent_t<decltype(PgnStats::histogram)>, uint64_t>);

constexpr uint64_t BIG = 5000000000ull;  // past 2^32

TEST(PgnCounts, TheReaderCountsOnPastFourGiB) {
    OpenReader r("first\nsecond\n");
    PgnReader &rd = testchecker().reader;
    rd.bytes = UINT32_MAX;
    rd.line = UINT32_MAX;
    ASSERT_EQ(pgngetline(rd), 0);
    EXPECT_EQ(rd.bytes, uint64_t(UINT32_MAX) + 6);  // "econd\n": the "s" was taken with line 1
    EXPECT_EQ(pgnlineno(rd), (unsigned long)UINT32_MAX + 1);
}

TEST(PgnCounts, StatisticsPrintTheWholeNumber) {
    PgnStats stats{};
    stats.pawnmoves = BIG;
    stats.histogram[40] = BIG + 1;
    const Captured c = capture([&] { printstats(testsink(), stats); });
    EXPECT_NE(c.err.find("Pawn moves = 5000000000,"), std::string::npos) << c.err;
    EXPECT_NE(c.err.find(" 40:5000000001"), std::string::npos) << c.err;
}

}  // namespace
