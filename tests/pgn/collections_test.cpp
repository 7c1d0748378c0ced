// Real game collections that nobody on this project wrote: every game must
// replay without an illegal-move, end-token or skip warning and without a
// result that contradicts the board, and the totals must be the published
// ones. Skipped when the collections are not there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "pgn/game.h"
#include "pgn/gamechecker.h"
#include "pgn/gameend.h"
#include "moves/san.h"
#include "pgn/reader.h"
#include "pgn/scan.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"
#include "pgn/writer.h"
#include "pgnrun.h"

namespace {

const std::string COLLECTIONS = std::string(SHARED_DIR) + "/pgn";

// True for a directory as well as a file, so it serves both the collection folder and the files in
// it. Any failure of stat counts as "not there".
bool exists(const std::string &path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0;
}

// Messages that must never appear for a sound collection.
const char *const FORBIDDEN[] = {
    "Illegal move",
    "end = ",
    "Illegal PGN syntax",
    "---",
    "Result tag: ",
    "differs from real result",
    "is known, but",
    "Error in",
    "Missing",
    "Illegal result tag",
    "Illegal number",
    "Block to",
};

// Matches by substring, so a forbidden text is found wherever it stands in a warning. The checks
// are EXPECTs: one bad warning doesn't hide the next, and one that holds two of the texts fails
// twice.
void expectclean(const ScanRun &run) {
    for (const std::string &m : warnings(run))
        for (const char *f : FORBIDDEN) EXPECT_EQ(m.find(f), std::string::npos) << m;
}

void expecttotals(const ScanRun &run, unsigned long games, unsigned long moves) {
    // The prefix stops at the comma after the move count, which leaves the line and byte figures
    // unchecked but keeps the number whole: "537 moves, " can't match a report of 5370 moves.
    std::string prefix = "Read " + std::to_string(games) + " games with " + std::to_string(moves) + " moves, ";
    bool found = false;
    for (const std::string &m : run.messages) found |= m.rfind(prefix, 0) == 0;
    EXPECT_TRUE(found) << "no line starting " << prefix;
}

struct Collection {
    const char *file;
    unsigned long games, moves;
};

TEST(PgnCollections, SmallCollectionsReplayCleanly) {
    const Collection collections[] = {
        {"wcc.pgn", 685, 60181},
        {"lichess-2013-sample.pgn", 100, 6193},
        {"tournament-sample.pgn", 9, 537},
    };
    // Without the folder the test is skipped, but once it exists each listed file must be in it: a
    // missing one is a failure, and the loop goes on to the rest.
    if (!exists(COLLECTIONS)) GTEST_SKIP() << COLLECTIONS << " is not there";
    for (const Collection &c : collections) {
        std::string path = COLLECTIONS + "/" + c.file;
        if (!exists(path)) {
            ADD_FAILURE() << path << " is missing";
            continue;
        }
        ScanRun run = scanpath(path, VERBOSE_LEGAL | VERBOSE_WARNALL);
        EXPECT_EQ(run.rc, 0) << c.file;
        expectclean(run);
        expecttotals(run, c.games, c.moves);
    }
}

// The move and game statistics of the lichess sample against figures counted
// straight from its move text (piece letters, 'x', '+', '#', castling, '=Q'
// and the results), which marks every check and mate.
TEST(PgnCollections, StatisticsAgreeWithTheMoveText) {
    const std::string path = COLLECTIONS + "/lichess-2013-sample.pgn";
    if (!exists(path)) GTEST_SKIP() << path << " is not there";
    // A copy taken before the scan. The checker's counters may already hold games of earlier
    // tests, so only the growth from here on is compared.
    const PgnStats before = testchecker().stats;
    ScanRun run = scanpath(path, VERBOSE_STATS);
    ASSERT_EQ(run.rc, 0);
    // Pointers to members let one loop check every counter. The figures cross-check: 55 + 2 + 43
    // results make the sample's 100 games, 9 + 21 mated sides make the 30 mating moves, and the
    // six piece counters sum to 6327, which is the 6193 moves plus 111 + 23 castlings, as when a
    // castling counts for two pieces.
    const struct {
        uint64_t PgnStats::*counter;
        uint32_t count;
    } expected[] = {
        {&PgnStats::pawnmoves, 1781},
        {&PgnStats::knightmoves, 1072},
        {&PgnStats::bishopmoves, 1027},
        {&PgnStats::rookmoves, 925},
        {&PgnStats::queenmoves, 781},
        {&PgnStats::kingmoves, 741},
        {&PgnStats::checkmoves, 495},
        {&PgnStats::matemoves, 30},
        {&PgnStats::stalematemoves, 0},
        {&PgnStats::hitmoves, 1438},
        {&PgnStats::shortcastlings, 111},
        {&PgnStats::longcastlings, 23},
        {&PgnStats::promqueen, 17},
        {&PgnStats::promrook, 0},
        {&PgnStats::prombishop, 1},
        {&PgnStats::promknight, 0},
        {&PgnStats::whitewon, 55},
        {&PgnStats::drawn, 2},
        {&PgnStats::blackwon, 43},
        {&PgnStats::whitemated, 9},
        {&PgnStats::blackmated, 21},
    };
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; i++)
        EXPECT_EQ(testchecker().stats.*expected[i].counter - before.*expected[i].counter, expected[i].count) << "counter " << i;
}

TEST(PgnCollections, SelfPlayFortyThousand) {
    const std::string packed = COLLECTIONS + "/selfplay-40k.pgn.xz";
    if (!exists(packed)) GTEST_SKIP() << packed << " is not there";
    // A machine without the tool skips the test, while an archive that fails to unpack below is a
    // failure.
    if (std::system("xz --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "xz is not installed";
    // A writable array, because mkdtemp puts the real name over the X's in place.
    char dir[] = "/tmp/pgnselfplayXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/selfplay-40k.pgn";
    ASSERT_EQ(std::system(("xz -dc '" + packed + "' > '" + path + "'").c_str()), 0);

    PgnStats before = testchecker().stats;
    ScanRun run = scanpath(path, VERBOSE_LEGAL | VERBOSE_WARNALL | VERBOSE_STAR);
    // The file goes first, since rmdir removes only an empty directory.
    unlink(path.c_str());
    rmdir(dir);

    EXPECT_EQ(run.rc, 0);
    expectclean(run);
    expecttotals(run, 39967, 3793864);
    // The unfinished games warn only because bit 32 asks for it.
    size_t stars = 0;
    for (const std::string &m : warnings(run)) stars += m.rfind("*** Warning: Result = '*' in line ", 0) == 0;
    EXPECT_EQ(stars, 409u);
    // Both sides' mates are added before the old counts are taken off, so the unsigned arithmetic
    // stays above zero.
    EXPECT_EQ(testchecker().stats.whitemated + testchecker().stats.blackmated - before.whitemated - before.blackmated, 11397u);
    size_t fens = 0;
    // The search resumes one byte past the start of each hit, so no tag is counted twice.
    for (size_t at = run.out.find("Got FEN tag <"); at != std::string::npos; at = run.out.find("Got FEN tag <", at + 1))
        fens++;
    EXPECT_EQ(fens, 3254u);
}

}  // namespace
