// The session's command-level moves: take back onto the redo list, redo,
// and a different move that empties the list.
#include <gtest/gtest.h>

#include "frontend/session.h"
#include "support/testpos.h"

namespace {

MessageSink messages{};

// Index of a listed word, failing the test when it is missing.
unsigned wordindex(const char *text) {
    const int i = findword(text);
    EXPECT_GE(i, 0) << text << " is not in the list";
    return i < 0 ? 0 : unsigned(i);
}

int play(Session &s, const char *word) { return sessionmove(s, movesof(), wordindex(word)); }

TEST(Session, RedoPlaysTheSameWordAgain) {
    ASSERT_EQ(startposition(position), 0);
    Session s{position, messages};
    sessiontakeback(s);  // nothing to take back
    EXPECT_EQ(s.redocount, 0u);
    for (const char *m : {"e2e4/5", "d7d5/5", "g1f3"}) ASSERT_EQ(play(s, m), 0);
    const PositionSnapshot after = snapshot();
    const unsigned hmove = position.Hmove;
    sessiontakeback(s);
    sessiontakeback(s);
    EXPECT_EQ(s.redocount, 2u);
    EXPECT_EQ(s.redo[0], makemoveword(7, 0x52, KIND_NORMAL));  // Nf3 rebuilt with its target
    EXPECT_EQ(sessionredo(s), 0);
    EXPECT_EQ(sessionredo(s), 0);
    EXPECT_EQ(sessionredo(s), 0);  // nothing left
    EXPECT_EQ(comparesnapshots(after, snapshot()), "");
    EXPECT_EQ(position.Hmove, hmove);
}

// A move other than the one on top empties the list; the one on top only
// takes itself off it.
TEST(Session, AnotherMoveEmptiesTheRedoList) {
    ASSERT_EQ(startposition(position), 0);
    Session s{position, messages};
    ASSERT_EQ(play(s, "e2e4/5"), 0);
    ASSERT_EQ(play(s, "e7e5/5"), 0);
    sessiontakeback(s);
    sessiontakeback(s);
    ASSERT_EQ(s.redocount, 2u);
    ASSERT_EQ(play(s, "e2e4/5"), 0);  // the move on top, played by hand
    EXPECT_EQ(s.redocount, 1u);
    sessiontakeback(s);
    ASSERT_EQ(play(s, "d2d4/5"), 0);
    EXPECT_EQ(s.redocount, 0u);
    const PositionSnapshot before = snapshot();
    EXPECT_EQ(sessionredo(s), 0);  // nothing to redo: nothing changes
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
}

// Two sessions side by side, each on a position of its own.
TEST(Session, SessionsGoTheirOwnWay) {
    ASSERT_EQ(startposition(position), 0);
    Position other = position;
    Session a{position, messages}, b{other, messages};
    ASSERT_EQ(play(a, "g1f3"), 0);
    sessiontakeback(a);
    MoveList list;
    genmoves(other, list);
    unsigned e4 = 0;
    while (e4 < list.moves && list.move[e4] != makemoveword(12, 0x43, KIND_DOUBLE)) e4++;
    ASSERT_EQ(sessionmove(b, list, e4), 0);
    EXPECT_EQ(a.redocount, 1u);
    EXPECT_EQ(b.redocount, 0u);
    EXPECT_EQ(position.omoves, 0u);
    EXPECT_EQ(other.omoves, 1u);
    EXPECT_EQ(sessionredo(a), 0);
    EXPECT_EQ(position.omoves, 1u);
    EXPECT_EQ(other.board[0x43], makecell(12, WHITE, PAWN));
}

// A word that is listed again but no longer legal (a rook came to cover the
// king's square) is refused and dropped, never made.
TEST(Session, RedoRefusesAnIllegalWord) {
    setfen("7r/8/2k5/8/8/8/8/R3K3 w - - 0 1");
    Session s{position, messages};
    ASSERT_EQ(play(s, "e1f1/3"), 0);
    sessiontakeback(s);
    // Played past the session, so that its redo list stays.
    ASSERT_EQ(playmove(position, movesof(), wordindex("a1b1/4")), 0);
    ASSERT_EQ(playmove(position, movesof(), wordindex("h8f8/4")), 0);
    ASSERT_GE(findword("e1f1/3"), 0);
    const PositionSnapshot before = snapshot();
    EXPECT_EQ(sessionredo(s), 1);
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
    EXPECT_EQ(s.redocount, 0u);
}

// With the history full the redo is refused and the word kept for later; a
// full redo list keeps what it has.
TEST(Session, FullHistoryAndFullRedoList) {
    ASSERT_EQ(startposition(position), 0);
    Session s{position, messages};
    const char *const round[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int i = 0; i < MAXHISTORY; i++) ASSERT_EQ(play(s, round[i % 4]), 0) << i;
    sessiontakeback(s);
    ASSERT_EQ(playmove(position, movesof(), wordindex("f6g8")), 0);
    EXPECT_EQ(sessionredo(s), 1);
    EXPECT_EQ(s.redocount, 1u);  // kept for later
    unmakemove(position);
    EXPECT_EQ(sessionredo(s), 0);
    EXPECT_EQ(position.omoves, unsigned(MAXHISTORY));

    ASSERT_EQ(startposition(position), 0);
    Session full{position, messages};
    ASSERT_EQ(play(full, "g1f3"), 0);
    full.redocount = MAXHISTORY;
    full.redo[MAXHISTORY - 1] = 0x1234;
    sessiontakeback(full);
    EXPECT_EQ(position.omoves, 0u);
    EXPECT_EQ(full.redocount, unsigned(MAXHISTORY));
    EXPECT_EQ(full.redo[MAXHISTORY - 1], 0x1234);
}

}  // namespace
