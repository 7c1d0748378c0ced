// The command loop at a full history: a redo is refused like any other move
// instead of ending the run.
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "frontend/commandloop.h"
#include "frontend/countcommands.h"
#include "frontend/filecommands.h"
#include "frontend/hasheditor.h"
#include "frontend/input.h"
#include "frontend/searchcommands.h"
#include "frontend/session.h"
#include "report/report.h"
#include "support/playtext.h"
#include "support/testpos.h"
#include "testsession.h"

namespace {

TEST(FullHistory, RedoIsRefusedWithoutEndingTheRun) {
    auto run = [] {
        setfen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        for (int i = 0; i < 255; i++) playline("Nf3 Nf6 Ng1 Ng8");
        playtext("Nf3");
        sessiontakeback(testsession());  // Nf3 waits on the redo list
        playline("Nc3 Nc6 Nb1 Nb8");
        if (position.omoves != unsigned(MAXHISTORY) || testsession().redocount != 1) exit(3);
        static char input[] = "f\nq\n";
        stdin = fmemopen(input, strlen(input), "r");
        freopen("/dev/null", "w", stdout);
        exit(commandloop(testsession()));
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

}  // namespace
