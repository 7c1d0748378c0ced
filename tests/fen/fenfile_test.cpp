// FEN records written and read back through files, and the file failures.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fen/fen.h"
#include "report/report.h"
#include "support/playtext.h"
#include "support/testpos.h"

namespace {

// Each test gets its own directory, so fixed file names can't collide between tests or runs. The
// position itself is shared and not part of the fixture, so a test that needs a known board sets
// it up first.
class FenFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/fenfileXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::string path(const char *name) const { return dir + "/" + name; }
    // The stream is a temporary that ends with its statement, so the file is flushed and closed
    // before the path is handed back and read by the code under test.
    std::string put(const char *name, const std::string &content) const {
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }
    // A file that can't be opened gives "", so comparing with non-empty text also proves that the
    // file exists.
    static std::string contents(const std::string &file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every use also checks that makefenstr returns the length of the text without its terminator.
    static std::string fen() {
        char text[FENSTRSIZE];
        int length = makefenstr(position, text);
        EXPECT_EQ(length, int(strlen(text)));
        return text;
    }

    std::string dir;
};

TEST_F(FenFile, RecordsRoundTripThroughWAndR) {
    // The third case gets f6 because White's pawn on e5 stands beside the pawn that just reached
    // f5. In the last, two king moves drop the K right, raise the halfmove clock from 0 to 2 and
    // the move number from 1 to 2. The fourth plays nothing and shows that unusual counters, 37
    // and 52, survive.
    const struct {
        const char *setup;  // a FEN to start from, or null for the start position
        const char *moves;
        const char *record;
    } cases[] = {
        {nullptr, "", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        // No en passant square: no black pawn stands beside e4.
        {nullptr, "e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        {nullptr, "e4 d5 e5 f5", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 37 52", "", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 37 52"},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "Kd1 Kd7", "8/3k4/8/8/8/8/8/3K3R w - - 2 2"},
    };
    // The number gives each case a file of its own, since writefen refuses a name that is already
    // taken.
    int n = 0;
    for (const auto &c : cases) {
        if (c.setup == nullptr) ASSERT_EQ(startposition(position), 0);
        else setfen(c.setup);
        playline(c.moves);
        ASSERT_EQ(fen(), c.record);
        // Taken before the read, which overwrites the same position that was written.
        HashKey key = position.hash;

        std::string file = path(("round" + std::to_string(n++) + ".fen").c_str());
        Captured w = capture([&] { EXPECT_EQ(writefen(position, file.c_str()), 0); });
        EXPECT_EQ(w.out, std::string("Writing FEN: ") + c.record + "\n");
        EXPECT_EQ(w.err, "");
        EXPECT_EQ(contents(file), std::string(c.record) + "\n");

        Captured r = capture([&] { EXPECT_EQ(readfen(testsink(), position, file.c_str(), 1), 0) << c.record; });
        EXPECT_EQ(r.out + r.err, "");
        EXPECT_EQ(fen(), c.record);
        EXPECT_EQ(position.hash, key) << c.record;  // the key does not depend on piece numbers
        EXPECT_EQ(position.omoves, 0u);
        EXPECT_GT(movesof().moves, 0u);
    }
}

TEST_F(FenFile, MakefenstrCutsToTheGivenSize) {
    ASSERT_EQ(startposition(position), 0);
    // The marks show which bytes were written. Size 9 includes the terminator: eight characters,
    // the zero in text[8], and text[9] must keep its mark.
    char text[12];
    memset(text, '#', sizeof text);
    EXPECT_EQ(makefenstr(position, text, 9), 8);
    EXPECT_STREQ(text, "rnbqkbnr");
    EXPECT_EQ(text[9], '#');
}

// Both refusals return 1 and leave the reason on stderr. The first also shows that the "Writing
// FEN" line isn't printed when nothing is written.
TEST_F(FenFile, WriteNeverOverwrites) {
    std::string file = put("taken.fen", "keep me\n");
    ASSERT_EQ(startposition(position), 0);
    Captured c = capture([&] { EXPECT_EQ(writefen(position, file.c_str()), 1); });
    EXPECT_EQ(c.err, "FEN output file: " + file + " already exists !\n");
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(contents(file), "keep me\n");

    // The parent directory doesn't exist and writefen doesn't make it, so the open fails and the
    // system's reason follows on a second line.
    std::string nodir = path("nodir/x.fen");
    c = capture([&] { EXPECT_EQ(writefen(position, nodir.c_str()), 1); });
    EXPECT_EQ(c.err, "Got error from open on FEN output file: " + nodir + " !\nopen: No such file or directory\n");
}

// A write that fails after the file was made (a full disk, a file size
// limit) removes the file, so that the next try is not refused.
TEST_F(FenFile, AFailedWriteLeavesNoFile) {
    const std::string file = path("limited.fen");
    ASSERT_EQ(startposition(position), 0);
    // The limit and the ignored signal apply to a whole process, and a lowered hard limit can't be
    // raised again without privilege, so the write runs in a child that inherits the position set
    // up above.
    const pid_t child = fork();
    if (child == 0) {
        // By default this signal would end the child inside the write, before writefen could
        // remove the file.
        signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
        // With a limit of zero the file can still be created, but its first byte can't be written,
        // which is the failure wanted here.
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
        if (freopen("/dev/null", "w", stdout) == nullptr) _exit(2);  // only the result counts
        const int rc = writefen(position, file.c_str());
        // _exit skips the exit handlers and buffered output copied from the parent. Status 0 needs
        // both facts: writefen returned 1 and the file is gone.
        _exit(rc == 1 && access(file.c_str(), F_OK) != 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(access(file.c_str(), F_OK), 0);
}

// The last argument of readfen silences complaints about the content, such as an incomplete or
// illegal record. Failures to open or read, an empty file and an oversized word are reported
// either way, and the result is 1 in each case.
TEST_F(FenFile, ReadFailuresAndTheReportFlag) {
    std::string missing = path("missing.fen");
    std::string empty = put("empty.fen", "");
    // Not empty as a file, but it holds nothing except separators, so it gets a different message
    // from empty.fen.
    std::string blank = put("blank.fen", "  \n\t\r\n ");
    std::string huge = put("huge.fen", std::string(1030, 'k'));
    // 1020 blanks leave room for just four bytes of the record within the first 1024.
    std::string cut = put("cut.fen", std::string(1020, ' ') + "8/8/8/8/8/8/8/8 w - - 0 1");
    const struct {
        std::string file;
        // The text for cut.fen contains a zero byte. It is added as a single char because a
        // literal would end there when converted to a string.
        std::string loud;   // stderr with reporting on
        std::string quiet;  // stderr with reporting off
    } cases[] = {
        {missing, "Got error from open on FEN file: " + missing + " !\nopen: No such file or directory\n",
         "Got error from open on FEN file: " + missing + " !\nopen: No such file or directory\n"},
        {empty, "Empty input FEN file: " + empty + " !\n", "Empty input FEN file: " + empty + " !\n"},
        {dir, "Got error from read from FEN file: " + dir + " !\nread: Is a directory\n",
         "Got error from read from FEN file: " + dir + " !\nread: Is a directory\n"},
        {blank, "Incomplete FEN file: " + blank + " !\n", ""},
        {huge, "Too big element in FEN line !\n", "Too big element in FEN line !\n"},
        // Only the first 1024 bytes count: the placement is cut after "8/8/".
        {cut,
         std::string("Illegal FEN notation (Char. ") + '\0' + " at pos 4) !\nError number 5 in checkfen !\n",
         ""},
    };
    for (const auto &c : cases) {
        Captured loud = capture([&] { EXPECT_EQ(readfen(testsink(), position, c.file.c_str(), 1), 1) << c.file; });
        EXPECT_EQ(loud.err, c.loud);
        EXPECT_EQ(loud.out, "");
        Captured quiet = capture([&] { EXPECT_EQ(readfen(testsink(), position, c.file.c_str(), 0), 1) << c.file; });
        EXPECT_EQ(quiet.err, c.quiet);
    }
}

// The record has only the four position fields, so the counters come from the operations: hmvc 4
// and fmvn 4 appear as "4 4" in the FEN made afterwards. The operands are listed on stdout, not
// stderr.
TEST_F(FenFile, ReadsEpdRecordAndSetsUp) {
    std::string file = put("one.epd",
                           "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - "
                           "bm Qxf7#; id \"scholar\"; hmvc 4; fmvn 4;\n");
    Captured c = capture([&] { EXPECT_EQ(readfen(testsink(), position, file.c_str(), 1), 0); });
    EXPECT_EQ(c.out,
              "Got EPD operand bm best move = Qxf7#\n"
              "Got EPD operand id id = \"scholar\"\n"
              "Got EPD operand hmvc halfmove clock = 4\n"
              "Got EPD operand fmvn move number = 4\n");
    EXPECT_EQ(c.err, "");
    EXPECT_EQ(fen(), "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
    // The key left by the read must agree with the one fullhash computes for the same position.
    EXPECT_EQ(position.hash, fullhash(position));
    EXPECT_GT(movesof().moves, 0u);
}

TEST_F(FenFile, ReadIgnoresWhatFollowsTheMoveNumber) {
    // The record takes 30 bytes, and the word after it runs past the 1024 that count. A word that
    // long is an error when it is scanned, as huge.fen shows, so success means that scanning
    // stopped at the 7.
    std::string file = put("long.fen", "4k3/8/8/8/8/8/8/4K3 b - - 3 7 " + std::string(1200, '#'));
    Captured c = capture([&] { EXPECT_EQ(readfen(testsink(), position, file.c_str(), 1), 0); });
    EXPECT_EQ(c.out + c.err, "");
    EXPECT_EQ(fen(), "4k3/8/8/8/8/8/8/4K3 b - - 3 7");
}

TEST_F(FenFile, ReadFailsWhenThePositionFailsItsCheck) {
    // This placement passes checkfen, which doesn't look at the pieces, so the refusal must come
    // from a later step.
    std::string nokings = put("nokings.fen", "8/8/8/8/8/8/8/8 w - - 0 1\n");
    capture([&] { EXPECT_EQ(readfen(testsink(), position, nokings.c_str(), 0), 1); });
    // Here the placement is good and the side to move is neither w nor b, so the error is numbered
    // by fentail and not by checkfen.
    std::string badtail = put("badtail.fen", "4k3/8/8/8/8/8/8/4K3 x - - 0 1\n");
    Captured c = capture([&] { EXPECT_EQ(readfen(testsink(), position, badtail.c_str(), 1), 1); });
    EXPECT_EQ(c.err, "Error number 4 in fentail !\n");
}

}  // namespace
