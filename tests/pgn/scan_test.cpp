// The file scan: files it refuses, the final report at each level, progress
// lines in both formats, the statistics report with its histogram, line ends,
// statistics that add up over the run, and the R command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pgn/consumers.h"
#include "fen/fen.h"
#include "stream/instream.h"
#include "pgn/game.h"
#include "pgn/gameend.h"
#include "moves/san.h"
#include "pgn/gamechecker.h"
#include "pgn/reader.h"
#include "pgn/scan.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"
#include "pgn/writer.h"
#include "pgnrun.h"
#include "report/report.h"
#include "support/compress.h"
#include "support/testpos.h"

namespace {

using Lines = std::vector<std::string>;

const std::string MIXED = std::string(TEST_DATA_DIR) + "/pgn/mixed.pgn";

// Binary mode keeps the line ends as they are on disk, which the byte counts and the line-end test
// depend on. A file that cannot be opened gives an empty string, not an error, so a caller has to
// check for that.
std::string readfile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Zero or a negative n gives an empty string.
std::string repeat(const std::string &s, int n) {
    std::string r;
    for (int i = 0; i < n; i++) r += s;
    return r;
}

TEST(PgnScan, FilesThatCannotBeScanned) {
    // A null message means that none is expected; the closing error line is common to all cases
    // and is added in the loop.
    struct Case {
        const char *name;
        std::string text;
        const char *first;  // the first message, followed by the path
        const char *second;
    };
    // The blank text is not empty: it mixes white space, a CR LF and two lines starting with '%',
    // one hiding a tag and one ending the file without a newline. None of it may count as the
    // start of a game.
    const Case cases[] = {
        {"empty", "", "Empty input PGN file: ", nullptr},
        {"blank", " \n\n% [Event \"x\"]\n\t\r\n%", "Blank input PGN file: ", nullptr},
    };
    for (const Case &k : cases) {
        // The path is kept because the expected message quotes it.
        std::string path = tempfile(k.text);
        ScanRun run = scanpath(path, 4);
        EXPECT_EQ(run.rc, 1) << k.name;
        Lines expected;
        if (k.first) expected.push_back(k.first + path + " !");
        if (k.second) expected.push_back(k.second);
        expected.push_back("Error in game 0 !");
        EXPECT_EQ(run.messages, expected) << k.name;
    }
    // Here stat itself fails, so the system's own error text follows the message. No game was
    // begun, hence game 0 in the last line.
    ScanRun run = scanpath("/nonexistent/games.pgn", 4);
    EXPECT_EQ(run.rc, 1);
    EXPECT_EQ(run.messages, (Lines{"Got error from stat on /nonexistent/games.pgn !", "stat: No such file or directory",
                                   "Error in game 0 !"}));
    // A directory opens but cannot be read.
    run = scanpath(TEST_DATA_DIR, 4);
    EXPECT_EQ(run.rc, 1);
    EXPECT_EQ(run.messages, (Lines{"Got error from read in line 0 !", "read: Is a directory", "Error in game 0 !"}));
}

TEST(PgnScan, ReportWithoutAnyGame) {
    std::string path = tempfile("junk words\n");
    ScanRun run = scanpath(path, 4);
    // Text without a game is not a failure, unlike an empty or blank file: the junk is warned
    // about, skipped, and the totals are printed as zeros with rc 0.
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(run.messages,
              (Lines{"Scanning file " + path + " containing 11 bytes !", "*** Warning: Illegal PGN syntax: junk in line 1 !",
                     "--- Skipped to end of file from line 1 !", "Read 0 games with 0 moves, 1 lines, 11 bytes !",
                     "Got max. 0 moves in game 0 before line 0 !"}));
}

TEST(PgnScan, ReportAtEachLevel) {
    // The text has 13 bytes with its newline, the number the first report line must give.
    const std::string text = "1. e4 e5 1-0\n";
    const Lines head = {"Read 1 games with 2 moves, 1 lines, 13 bytes !", "Got max. 2 moves in game 1 before line 1 !"};
    // The 69 is 20 moves at the start, 20 after e4 and 29 after e5: the positions before, between
    // and after the two moves all count, so there is one position more than there are moves.
    const Lines legal = {"Got 69 legal moves in 3 positons !", "Got max. 29 legal moves after move 2 in game 1 line 1 !"};
    const Lines stats = {"",
                         "Total move statistics:",
                         "Pawn moves = 2, Knight moves = 0, Bishop moves = 0",
                         "Rook moves = 0, Queen moves = 0, King moves = 0",
                         "Check moves = 0, Mate moves = 0, Stalemate moves = 0",
                         "Hit moves = 0, En passant moves = 0, Pawn two moves = 2",
                         "Short castlings = 0, Long castlings = 0",
                         "Promotion to queen = 0, Promotion to rook = 0",
                         "Promotion to bishop = 0, Promotion to knight = 0",
                         "",
                         "Total game statistics:",
                         "White won = 1, Drawn = 0, Black won = 0",
                         "Unknown result = 0, Illegal result = 0, Conflicting results = 0",
                         "White mated = 0, White stalemated = 0",
                         "Black mated = 0, Black stalemated = 0",
                         "",
                         "Number of games with different lengths:",
                         "  2:     1"};
    // Drops the announcement, which names a path the expected lists do not know. It needs at least
    // one message to be there.
    auto report = [](const ScanRun &run) { return Lines(run.messages.begin() + 1, run.messages.end()); };
    EXPECT_EQ(report(scantext(text, 0)), head);
    Lines with = head;
    with.insert(with.end(), legal.begin(), legal.end());
    // Each level adds its lines after those of the level before, so the expected list grows
    // instead of being written out three times.
    EXPECT_EQ(report(scantext(text, VERBOSE_LEGAL)), with);
    with.insert(with.end(), stats.begin(), stats.end());
    // Statistics pile up in a checker from scan to scan, so exact counts need one that has scanned
    // nothing yet.
    TestChecker fresh;
    EXPECT_EQ(report(scantext(fresh, text, VERBOSE_STATS)), with);
}

TEST(PgnScan, HistogramSixEntriesALine) {
    PgnStats stats{};
    // Lengths 0, 10, ... 60 get the counts 1 to 7. With the entry at 1023 that makes eight
    // non-zero entries, so they fill one line of six and leave two for the next; the zero entries
    // between them are not printed.
    for (int i = 0; i <= 6; i++) stats.histogram[i * 10] = uint32_t(i + 1);
    stats.histogram[1023] = 123456;
    Captured c = capture([&] { printstats(testsink(), stats); });
    Lines messages, progress;
    splitstderr(c.err, &messages, &progress);
    // The iterators below step back three messages, which must exist.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(Lines(messages.end() - 3, messages.end()),
              (Lines{"Number of games with different lengths:",
                     "  0:     1,  10:     2,  20:     3,  30:     4,  40:     5,  50:     6",
                     " 60:     7, 1023:123456"}));

    // With all counts zero the heading still appears and no entry follows it. The list is cleared
    // first so that its last message can only come from this second report.
    c = capture([] { printstats(testsink(), PgnStats{}); });
    messages.clear();
    splitstderr(c.err, &messages, &progress);
    EXPECT_EQ(messages.back(), "Number of games with different lengths:");
}

TEST(PgnScan, ProgressEvery512GamesOrEvery128WithLegalCounts) {
    // Each game is 8 bytes on one line, so 1000 games make 8000 bytes and the percentages can be
    // worked out by hand.
    const std::string games = repeat("1. e4 *\n", 1000);
    EXPECT_EQ(scantext(games, 0).progress, Lines{});
    // After 512 games 4096 bytes are used and the reader stands at byte 4097; 4097 of 8000 is 51%.
    // The next line would be due at game 1024, past the end, so there is just one.
    EXPECT_EQ(scantext(games, VERBOSE_PROGRESS).progress,
              Lines{"51%: Byte 4097, Line 512, game 512, 512 moves, max 1"});
    // With legal counts a line comes every 128 games, seven times in 1000. Each game adds 40 to
    // the pos figure, 20 moves at the start and 20 after e4, so game 128 shows 5120 and game 896
    // shows 35840. The last figure, 20, is the most legal moves in one position.
    ScanRun run = scantext(games, VERBOSE_LEGAL | VERBOSE_PROGRESS);
    ASSERT_EQ(run.progress.size(), 7u);
    EXPECT_EQ(run.progress[0], "12.8%: Line 128, game 128, 128 moves, 5120 pos, max 1, 20");
    EXPECT_EQ(run.progress[3], "51.2%: Line 512, game 512, 512 moves, 20480 pos, max 1, 20");
    EXPECT_EQ(run.progress[6], "89.6%: Line 896, game 896, 896 moves, 35840 pos, max 1, 20");
}

TEST(PgnScan, LargeFilesShowOneDecimalInTheByteFormat) {
    // 512 games, then '%' lines up to 16 MiB, or one byte short of it.
    const std::string games = repeat("1. e4 *\n", 512);
    // One '%', 1022 letters and a newline make 1024 bytes. The games take 512 * 8 = 4096, so whole
    // filler lines bring the file to exactly 16777216.
    const std::string filler = "%" + std::string(1022, 'x') + "\n";
    std::string big = games + repeat(filler, (16777216 - 4096) / 1024);
    ASSERT_EQ(big.size(), 16777216u);
    EXPECT_EQ(scantext(big, VERBOSE_PROGRESS).progress,
              Lines{" 0.0%: Byte 4097, Line 512, game 512, 512 moves, max 1"});
    // Removes one 'x' before the final newline, so the file is one byte under the limit but keeps
    // its lines. The decimal must then go: 4097 bytes are 0.02% either way, shown as 0.0% or as
    // 0%.
    big.erase(big.size() - 2, 1);
    EXPECT_EQ(scantext(big, VERBOSE_PROGRESS).progress, Lines{" 0%: Byte 4097, Line 512, game 512, 512 moves, max 1"});
}

// Compressed files are known by their magic bytes, whatever their name, and
// read as the plain file is: the same messages and totals, the byte counts of
// the text. A stream that fails to decode ends the scan with the reason.
TEST(PgnScan, CompressedFilesGiveThePlainFilesCheck) {
    const std::string text = readfile(MIXED);
    ScanRun plain = scanpath(MIXED, VERBOSE_WARNALL);
    ASSERT_EQ(plain.rc, 0);
    // The announcement differs between plain and packed files and is left out of the comparison.
    const Lines plainrest(plain.messages.begin() + 1, plain.messages.end());
    const StreamFormat formats[] = {StreamFormat::GZIP, StreamFormat::BZIP2, StreamFormat::XZ, StreamFormat::ZSTD};
    for (StreamFormat f : formats) {
        const std::string packed = compressed(f, text);
        const std::string path = tempfile(packed);
        ScanRun run = scanpath(path, VERBOSE_WARNALL);
        const std::string name = streamformatname(f);
        EXPECT_EQ(run.rc, 0) << name;
        ASSERT_FALSE(run.messages.empty()) << name;
        // The announcement gives the size of the packed file, while the totals compared next give
        // the bytes of the decoded text.
        EXPECT_EQ(run.messages[0], "Scanning file " + path + " containing " + std::to_string(packed.size()) +
                                       " bytes of " + name + " data !");
        EXPECT_EQ(Lines(run.messages.begin() + 1, run.messages.end()), plainrest) << name;

        // Cut short: what was decoded is checked, then the scan fails.
        ScanRun cut = scanpath(tempfile(packed.substr(0, packed.size() / 2)), VERBOSE_WARNALL);
        EXPECT_EQ(cut.rc, 1) << name;
        bool told = false;
        // rfind with start 0 is a prefix test. The error is searched for, not expected at a fixed
        // place, because the games decoded before the cut may leave messages of their own; for the
        // same reason the number of the failing game is left open below.
        for (const std::string &m : cut.messages) told |= m.rfind("Got error from " + name + " decompression of file", 0) == 0;
        EXPECT_TRUE(told) << name;
        EXPECT_EQ(cut.messages.back().rfind("Error in game ", 0), 0u) << name;
    }
}

TEST(PgnScan, LineEndsDoNotChangeWhatIsRead) {
    const std::string text = readfile(MIXED);
    ASSERT_FALSE(text.empty());
    const uint32_t verbose = VERBOSE_LEGAL | VERBOSE_WARNALL | VERBOSE_CHECK;
    ScanRun lf = scantext(text, verbose);
    const Lines expected = {"",
                            "*** Warning Nf6?? != Nf6 in line 12 !",
                            "*** Warning: No end result in game 4 before line 25 !",
                            "*** Warning: end = Qxd8 in line 25 !",
                            "--- Skipped to next header from line 25 to 27 !"};
    EXPECT_EQ(warnings(lf), expected);
    // With legal counts the report closes with four lines: games read, longest game, legal moves
    // and most legal moves. The totals line is therefore the fourth from the end.
    ASSERT_GE(lf.messages.size(), 4u);
    const std::string totals = "Read 5 games with 83 moves, 33 lines, ";
    EXPECT_EQ(lf.messages[lf.messages.size() - 4], totals + std::to_string(text.size()) + " bytes !");

    // The doubled CR before LF must count as one line end too, or the line numbers in the warnings
    // would move.
    for (const char *end : {"\r\n", "\r\r\n"}) {
        std::string other = withlineends(text, end);
        ScanRun run = scantext(other, verbose);
        EXPECT_EQ(warnings(run), expected);
        // Everything but the announcement and the byte count is the same.
        Lines a(lf.messages.begin() + 1, lf.messages.end()), b(run.messages.begin() + 1, run.messages.end());
        // Stops here on a difference in length, since the loop indexes both lists with the same i.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); i++) {
            // The converted text has more bytes, so this one line is checked against its own size.
            if (a[i].rfind("Read ", 0) == 0) EXPECT_EQ(b[i], totals + std::to_string(other.size()) + " bytes !");
            else EXPECT_EQ(a[i], b[i]);
        }
    }
    // A run of carriage returns is one line end, so blank lines vanish from
    // files with CR alone; the games and moves are the same.
    ScanRun cr = scantext(withlineends(text, "\r"), verbose);
    bool found = false;
    // The match stops before the byte count. 33 lines become 24 as nine blank ones are swallowed,
    // which also moves the line numbers, so the warnings are not compared here.
    for (const std::string &m : cr.messages) found |= m.rfind("Read 5 games with 83 moves, 24 lines, ", 0) == 0;
    EXPECT_TRUE(found);
}

// The numbers in the statistics report, in order; with histogram off only
// those before the histogram.
std::vector<unsigned long> statnumbers(const ScanRun &run, bool histogram = true) {
    std::vector<unsigned long> numbers;
    bool in = false;
    for (const std::string &m : run.messages) {
        // Numbers before this heading, such as the file's totals, are passed over: they start
        // again with each file and would not double with the statistics.
        if (m == "Total move statistics:") in = true;
        if (m == "Number of games with different lengths:" && !histogram) break;
        if (!in) continue;
        const char *p = m.c_str();
        // strtoul moves p past the digits it read, so a histogram entry "  2:     1" gives 2 and
        // then 1, length before count.
        while (*p) {
            if (*p >= '0' && *p <= '9') {
                char *end;
                numbers.push_back(std::strtoul(p, &end, 10));
                p = end;
            } else {
                p++;
            }
        }
    }
    return numbers;
}

// Each checker owns its reader, position, totals and statistics: two of
// them in one thread, their games read in turn, end as each does alone.
TEST(PgnScan, TwoCheckersInOneThreadKeepTheirOwnState) {
    // Three games that take the checker through different paths: a FEN set-up with castling, a
    // queen move to f7 that is not possible from d1, and a variation.
    const std::string second = tempfile(
        "[FEN \"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1\"]\n\n1. O-O-O Kd7 2. Rd1+ Ke6 *\n\n"
        "1. e4 e5 2. Qxf7 1-0\n\n[Event \"x\"]\n\n1. d4 d5 2. c4 e6 3. Nc3 (3. Nf3 Nf6) Nf6 1/2-1/2\n");
    // The reader is given the address of in, so a Run must stay where it is from open to the last
    // step; the arrays below see to that.
    struct Run {
        std::string path;
        InStream in{};
        TestChecker c;
        bool done = false;
    };
    const uint32_t verbose = VERBOSE_LEGAL | VERBOSE_STATS;
    // The order matters: the reader needs an open stream, then its first character, then its first
    // line, before white space can be skipped up to the first game. A failed ASSERT returns from
    // this lambda alone.
    auto open = [&](Run &r) {
        ASSERT_EQ(streamopen(&r.in, r.path.c_str()), 0);
        pgnreset(r.c.reader, &r.in, r.path.c_str());
        ASSERT_EQ(pgngetc(r.c.reader), 0);
        ASSERT_EQ(pgngetline(r.c.reader), 0);
        ASSERT_EQ(pgnskipws(r.c.reader), 0);
        startposition(r.c.pos);
    };
    // One game of r, counted as the scan counts it.
    auto step = [&](Run &r) {
        // The files hold different numbers of games, so the turn-taking loop goes on calling this
        // for the one that has finished.
        if (r.done) return;
        PgnConsumers consumers(r.c.stats, verbose, testsink());
        const int rc = pgngame(r.c, verbose, consumers.list);
        if (rc == 0) r.c.totals.games++;
        // A return of 100 is neither counted as a game nor taken as the end; any other non-zero
        // value stops this file.
        r.done = rc != 0 && rc != 100;
    };
    // The number of moves in the history is added because the FEN record does not show it.
    auto fen = [](const Position &pos) {
        char record[FENSTRSIZE];
        makefenstr(pos, record, sizeof record);
        return std::string(record) + " " + std::to_string(pos.omoves);
    };
    Run alone[2], together[2];
    for (Run *pair : {alone, together}) {
        pair[0].path = MIXED;
        pair[1].path = second;
    }
    capture([&] {
        for (Run &r : alone) {
            open(r);
            while (!r.done) step(r);
        }
        // Both are opened before either takes a step, so state shared between the checkers would
        // be overwritten at once.
        for (Run &r : together) open(r);
        while (!together[0].done || !together[1].done)
            for (Run &r : together) step(r);
    });
    for (int k = 0; k < 2; k++) {
        const GameChecker &a = alone[k].c, &t = together[k].c;
        // Guards against a comparison of two checkers that both read next to nothing.
        EXPECT_GT(a.totals.games, 2u) << k;
        // Comparing whole structs covers a counter added later without a change here.
        EXPECT_EQ(memcmp(&a.totals, &t.totals, sizeof a.totals), 0) << k;
        EXPECT_EQ(memcmp(&a.stats, &t.stats, sizeof a.stats), 0) << k;
        EXPECT_EQ(fen(a.pos), fen(t.pos)) << k;
        EXPECT_EQ(a.reader.line, t.reader.line) << k;
        EXPECT_EQ(a.reader.bytes, t.reader.bytes) << k;
    }
    // The two files' checks differ, so neither could have followed the other's.
    EXPECT_NE(alone[0].c.totals.games, alone[1].c.totals.games);
    for (Run *pair : {alone, together})
        for (int k = 0; k < 2; k++) streamclose(&pair[k].in);
}

TEST(PgnScan, StatisticsAddUpOverTheRun) {
    TestChecker run;
    ScanRun first = scanpath(run, MIXED, VERBOSE_STATS);
    ScanRun second = scanpath(run, MIXED, VERBOSE_STATS);
    // The totals belong to each file; the statistics to the run.
    ASSERT_GE(first.messages.size(), 3u);
    // The same file brings the same game lengths, so the second report has no new histogram
    // entries and its numbers line up with the first one's.
    ASSERT_EQ(first.messages.size(), second.messages.size());
    EXPECT_EQ(std::vector<std::string>(first.messages.begin(), first.messages.begin() + 3),
              std::vector<std::string>(second.messages.begin(), second.messages.begin() + 3));
    std::vector<unsigned long> once = statnumbers(first), twice = statnumbers(second);
    ASSERT_EQ(once.size(), twice.size());
    ASSERT_FALSE(once.empty());
    // Histogram entries are length:count pairs; only the counts double.
    const size_t histstart = statnumbers(first, false).size();
    for (size_t i = 0; i < once.size(); i++) {
        bool length = i >= histstart && (i - histstart) % 2 == 0;
        EXPECT_EQ(twice[i], length ? once[i] : 2 * once[i]) << i;
    }
    // Literal values after two scans, two and one from each, so that doubling is not shown on
    // zeros alone.
    EXPECT_EQ(run.stats.whitewon, 4u);
    EXPECT_EQ(run.stats.promknight, 2u);
}

}  // namespace
