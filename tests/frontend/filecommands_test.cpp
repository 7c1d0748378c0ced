// The command R.
// The file scan: files it refuses, the final report at each level, progress
// lines in both formats, the statistics report with its histogram, line ends,
// statistics that add up over the run, and the R command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/countcommands.h"
#include "frontend/filecommands.h"
#include "frontend/hasheditor.h"
#include "frontend/input.h"
#include "frontend/searchcommands.h"
#include "frontend/session.h"
#include "moves/san.h"
#include "pgn/game.h"
#include "pgn/gameend.h"
#include "pgn/pgnrun.h"
#include "pgn/reader.h"
#include "pgn/scan.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"
#include "pgn/writer.h"
#include "report/report.h"
#include "support/testpos.h"
#include "testsession.h"

namespace {

using Lines = std::vector<std::string>;

const std::string MIXED = std::string(TEST_DATA_DIR) + "/pgn/mixed.pgn";

TEST(PgnScan, RCommandUsesTheRunsSettings) {
    // A session of its own: its settings are those of a run with -v2.
    Session s{position, testsink()};
    s.checker = &testchecker();
    s.settings.verbose = VERBOSE_LEGAL;
    Captured c = capture([&] { scanpgncommand(s, MIXED.c_str()); });
    Lines messages, progress;
    splitstderr(c.err, &messages, &progress);
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Got 2426 legal moves in 88 positons !"), messages.end());
    // A scan that fails leaves the position of before the command.
    setfen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    const PositionSnapshot before = snapshot();
    capture([] { scanpgncommand(testsession(), "/nonexistent/games.pgn"); });
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
}

}  // namespace
