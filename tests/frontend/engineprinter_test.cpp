// The number text and the timing line of the console printer, with the
// context's clock replaced by fixed times.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "frontend/engineprinter.h"
#include "search/context.h"
#include "search/transtable.h"
#include "support/testpos.h"

namespace {

TimeStamp fixednow;
TimeStamp fixedclock() { return fixednow; }

class ProgressTest : public testing::Test {
protected:
    TranspositionTable table;
    ConsolePrinter printer;
    SearchContext ctx{printer, table};
    void SetUp() override { ctx.clock = fixedclock; }
    Captured runprogress() {
        return capture([&] { printer.progressnow(ctx); });
    }
};

}  // namespace

TEST(NumstrTest, ZeroAndExtremes) {
    EXPECT_STREQ(numstr(0).text, "0");
    EXPECT_STREQ(numstr(7).text, "7");
    EXPECT_STREQ(numstr(10).text, "10");
    EXPECT_STREQ(numstr(4294967296ULL).text, "4294967296");
    EXPECT_STREQ(numstr(UINT64_MAX).text, "18446744073709551615");
}

struct TimingCase {
    const char *name;
    uint64_t nodes;
    TimeStamp start;
    TimeStamp now;
    const char *expected;
};

TEST_F(ProgressTest, TimingLine) {
    const TimingCase cases[] = {
        // Too short for a rate: rounds to 0 centiseconds.
        {"4 ms", 7, {1000, 0}, {1000, 4}, "7 nodes in 0.00\r"},
        // 99.6 centiseconds round up and carry into the seconds.
        {"996 ms", 1000, {1000, 0}, {1000, 996}, "1000 nodes in 1.00 -> 1000 nodes/sec.\r"},
        // The millisecond part of now is below that of the start: borrow.
        {"borrow", 120, {1000, 900}, {1002, 100}, "120 nodes in 1.20 -> 100 nodes/sec.\r"},
        {"65 s", 0, {1000, 0}, {1065, 0}, "0 nodes in 1:05.00 -> 0 nodes/sec.\r"},
        {"1:02:05.50", 3725, {1000, 200}, {4725, 700}, "3725 nodes in 1:02:05.50 -> 1 nodes/sec.\r"},
        {"short rate", 50, {1000, 0}, {1001, 0}, "50 nodes in 1.00 -> 50 nodes/sec.\r"},
        {"rate split in two", 250, {1000, 0}, {1000, 500}, "250 nodes in 0.50 -> 500 nodes/sec.\r"},
        {"rate digits padded", 1205, {1000, 0}, {1001, 0}, "1205 nodes in 1.00 -> 1205 nodes/sec.\r"},
        // 99.5 nodes/sec. rounds to 100, the fraction carrying into q.
        {"fraction carries", 199, {1000, 0}, {1002, 0}, "199 nodes in 2.00 -> 100 nodes/sec.\r"},
        // nnodes * 100 would overflow 64 bits.
        {"no overflow", UINT64_MAX, {1000, 0}, {1000, 30}, "18446744073709551615 nodes in 0.03 -> 614891469123651720500 nodes/sec.\r"},
    };
    for (const TimingCase &c : cases) {
        SCOPED_TRACE(c.name);
        ctx.counts.nnodes = c.nodes;
        ctx.start = c.start;
        fixednow = c.now;
        printer.shown = true;
        EXPECT_EQ(runprogress().err, c.expected);
    }
}

TEST_F(ProgressTest, LineEndOnStdoutOnlyForTheFirstLine) {
    ctx.counts.nnodes = 1;
    ctx.start = {0, 0};
    fixednow = {0, 0};
    printer.shown = false;
    EXPECT_EQ(runprogress().out, "\n");
    EXPECT_TRUE(printer.shown);
    EXPECT_EQ(runprogress().out, "");
}

TEST(ClockTest, WallClockByDefault) {
    TranspositionTable table;
    SearchObserver silent;
    SearchContext ctx(silent, table);
    const TimeStamp t = ctx.now();
    EXPECT_GT(t.sec, 1600000000u);  // a wall clock, not a fixed one
    EXPECT_LT(t.ms, 1000u);
    ctx.clock = fixedclock;
    fixednow = {5, 6};
    ctx.startclock();
    EXPECT_EQ(ctx.start.sec, 5u);
    EXPECT_EQ(ctx.start.ms, 6u);
}
