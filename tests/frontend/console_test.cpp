// The console services: message padding and streams, key printing, number
// and line input.
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "frontend/countcommands.h"
#include "frontend/filecommands.h"
#include "frontend/hasheditor.h"
#include "frontend/input.h"
#include "frontend/searchcommands.h"
#include "frontend/session.h"
#include "report/report.h"
#include "support/testpos.h"

namespace {

char cmdline[CMDLINESIZE];  // the line the tests read into

using Streams = Captured;

// Fills the buffer directly instead of through setmessage, so these tests depend on putmessage
// alone.
Streams emit(const char *text, MessageStreams streams) {
    MessageSink sink{};
    sink.streams = streams;
    snprintf(sink.buffer, MESSAGESIZE, "%s", text);
    return capture([&] { putmessage(sink); });
}

// The trailing line feed is set aside, ten characters are filled up with 69 blanks to 79, and the
// line feed follows.
TEST(PutMessage, PadsToSeventyNineColumnsOnStderr) {
    Streams s = emit("0123456789\n", MessageStreams::STDERR);
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err, "0123456789" + std::string(69, ' ') + "\n");
}

// Padding counts the whole remaining text, inner line feed included: four characters and 75 blanks
// make 79. The stdout copy gets no padding.
TEST(PutMessage, KeepsAllButOneTrailingLineFeed) {
    Streams s = emit("abc\n\n", MessageStreams::BOTH);
    EXPECT_EQ(s.out, "abc\n\n");
    EXPECT_EQ(s.err, "abc\n" + std::string(75, ' ') + "\n");
}

// The text has no line feed of its own, and one is still added.
TEST(PutMessage, LongTextIsNeitherPaddedNorCut) {
    std::string text(100, 'x');
    Streams s = emit(text.c_str(), MessageStreams::STDERR);
    EXPECT_EQ(s.err, text + "\n");
}

TEST(PutMessage, StdoutOnlyWritesNothingOnStderr) {
    Streams s = emit("hello", MessageStreams::STDOUT);
    EXPECT_EQ(s.out, "hello\n");
    EXPECT_EQ(s.err, "");
}

// setmessage replaces the text and addmessage appends to it, both leaving room for the terminator.
// The "abw" at the start shows that the append began after "ab", and adding to a full buffer
// changes nothing.
TEST(Messages, FormattingStopsAtTheBufferEnd) {
    std::string huge(3000, 'w');
    MessageSink sink{};
    setmessage(sink, "%s", huge.c_str());
    EXPECT_EQ(strlen(sink.buffer), size_t(MESSAGESIZE - 1));
    setmessage(sink, "%s", "ab");
    addmessage(sink, "%s", huge.c_str());
    addmessage(sink, "%s", "more");
    EXPECT_EQ(strlen(sink.buffer), size_t(MESSAGESIZE - 1));
    EXPECT_EQ(std::string(sink.buffer, 3), "abw");
}

TEST(PrintKey, SixteenDigitsHighHalfFirst) {
    testing::internal::CaptureStdout();
    // Each half takes eight upper-case digits with leading zeros, so 1 and 255 give 00000001 and
    // 000000FF. The two keys run together because printkey adds no separator or line feed.
    printkey(HashKey{1, 255});
    printkey(HashKey{0xDEADBEEF, 0});
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "00000001000000FFDEADBEEF00000000");
}

TEST(ReadNumber, AcceptsAndRejects) {
    struct Case {
        const char *text;
        int result;
        uint32_t value;
    } cases[] = {
        {"007", 0, 7},
        {"4294967295", 0, 4294967295u},
        {"12 34", 0, 12},
        {"4294967296", 1, 99},
        {"", 1, 99},
        {" 5", 1, 99},
        {"12a", 1, 99},
        {"-3", 1, 99},
        {"4294967300", 1, 99},
    };
    for (const Case &c : cases) {
        // The 99 is a marker: a refused text must leave the value alone. A number may end at a
        // blank, as in "12 34", but not at a letter, and 4294967295 is the last one that fits.
        uint32_t v = 99;
        EXPECT_EQ(readnumber(c.text, &v), c.result) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

// Feeds text to readcmdline through a replaced stdin.
class CommandLine : public testing::Test {
protected:
    FILE *saved = nullptr;
    // The stream reads straight from the caller's text, which must outlive the test's reads. Call
    // it once per test, or saved would hold the replaced stream instead of the real stdin.
    void feed(const char *text) {
        saved = stdin;
        stdin = fmemopen(const_cast<char *>(text), strlen(text), "r");
    }
    // Runs after a failed assertion too, so later tests get the real stdin back.
    void TearDown() override {
        if (saved) {
            fclose(stdin);
            stdin = saved;
        }
    }
};

TEST_F(CommandLine, CollapsesBlanksAndDropsTheLineEnd) {
    // Tabs count as blanks and the carriage return is dropped with the line end. An empty line and
    // one of blanks alone both give length 0.
    feed("  e2e4   \nc\t 3   2\n\n   \n e4 \r\n");
    EXPECT_EQ(readcmdline(cmdline), 4);
    EXPECT_STREQ(cmdline, "e2e4");
    EXPECT_EQ(readcmdline(cmdline), 5);
    EXPECT_STREQ(cmdline, "c 3 2");
    EXPECT_EQ(readcmdline(cmdline), 0);
    EXPECT_STREQ(cmdline, "");
    EXPECT_EQ(readcmdline(cmdline), 0);
    EXPECT_EQ(readcmdline(cmdline), 2);
    EXPECT_STREQ(cmdline, "e4");
}

TEST_F(CommandLine, OverlongLineIsDroppedWhole) {
    // Kept in a variable because feed doesn't copy it.
    std::string text = std::string(300, 'a') + "\nq\n";
    feed(text.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(readcmdline(cmdline), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_STREQ(cmdline, "");
    // The rest of the long line was consumed, so this read starts at "q" and not among the
    // leftover letters.
    EXPECT_EQ(readcmdline(cmdline), 1);
    EXPECT_STREQ(cmdline, "q");
}

TEST_F(CommandLine, LastLineWithoutLineFeedStillCounts) {
    feed("d");
    EXPECT_EQ(readcmdline(cmdline), 1);
    EXPECT_STREQ(cmdline, "d");
}

TEST_F(CommandLine, EndOfInputQuitsLikeQ) {
    feed("");
    // The exit happens in a child process that inherits the replaced stdin, so the test run goes
    // on.
    EXPECT_EXIT(readcmdline(cmdline), testing::ExitedWithCode(0), "");
}

}  // namespace
