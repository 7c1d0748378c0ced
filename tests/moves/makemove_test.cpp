// Make and unmake (board, records, lists, flags, en passant, counters, key)
// and the command-level moves with the halfmove clock and the redo stack.
#include <gtest/gtest.h>

#include <string>

#include "support/testpos.h"

namespace {

// Index of a listed word, failing the test when it is missing.
unsigned wordindex(const char *text) {
    // The list is generated afresh from the current position, so a word must be looked up before
    // the move is made, not after.
    const int i = findword(text);
    EXPECT_GE(i, 0) << text << " is not in the list";
    // EXPECT lets the test go on, so a missing word falls back to index 0 rather than turning -1
    // into a huge unsigned index.
    return i < 0 ? 0 : unsigned(i);
}

Move word(const char *text) { return movesof().move[wordindex(text)]; }

// Makes a listed word, checks the key and the result, then unmakes it and
// checks that everything came back.
void makeandunmake(const char *text, int expected) {
    const PositionSnapshot before = snapshot();
    const Move m = word(text);
    // A result of 1 means the move is illegal. The caller still owes one unmakemove, so the steps
    // below run the same way for either result.
    EXPECT_EQ(makemove(position, m), expected) << text;
    // The key held in the position must equal one computed anew from the whole position, for
    // illegal moves too.
    EXPECT_EQ(position.hash, fullhash(position)) << text;
    unmakemove(position);
    EXPECT_EQ(comparesnapshots(before, snapshot()), "") << text;
}

// The start position is a constant the compiler builds, never checked at
// run time: it must pass the checker and hold the checks and pins the
// engine finds.
TEST(StartPosition, PassesTheCheckerWithItsConstraints) {
    ASSERT_EQ(startposition(position), 0);
    EXPECT_EQ(checkposition(position).count, 0u);
    // The constraints are worked out again on a copy, so the checkers and pins held by the
    // constant stay untouched for the comparison.
    Position fresh = position;
    findkingconstraints(fresh);
    EXPECT_EQ(fresh.checkers, position.checkers);
    EXPECT_EQ(fresh.pinned, position.pinned);
}

// Follows one history entry and the counters through a make, its unmake and one unmake too many.
TEST(Makemove, DoubleStepFromTheStart) {
    ASSERT_EQ(startposition(position), 0);
    const PositionSnapshot before = snapshot();
    ASSERT_EQ(makemove(position, word("e2e4/5")), 0);
    // The entry keeps the origin square where the move word has the target: piece 12 in the top
    // four bits, 0x41 (e2) from bit 5 up, kind 5 at the bottom, together 0xC825. Unmake needs e2
    // to put the pawn back.
    EXPECT_EQ(position.history[0] & 0xFFFF, 12u * 4096 + 0x41 * 32 + 5);
    EXPECT_EQ(position.history[0] >> 16, (1u | 2u));  // both white castling rights, nothing else
    // No black pawn stands on d4 or f4, so the double step leaves no en passant square.
    EXPECT_EQ(position.enpassant, 0);
    EXPECT_EQ(position.blackmove, 1);
    EXPECT_EQ(position.movenum, 1u);
    EXPECT_EQ(position.omoves, 1u);
    unmakemove(position);
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
    unmakemove(position);  // nothing left to take back
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
}

// Squares are written with the file in the high digit and the rank in the low one, both from 0, so
// f6 is 0x55 and d3 is 0x32.
TEST(Makemove, EnPassantSetOnlyBesideAnEnemyPawn) {
    ASSERT_EQ(startposition(position), 0);
    // d7d5 is played while the white pawn is still on e4, so it sets nothing. f7f5 lands beside
    // the pawn on e5 and sets f6, which is why e5f6 is listed and e5d6 is not.
    for (const char *m : {"e2e4/5", "d7d5/5", "e4e5", "f7f5/5"}) ASSERT_EQ(playmove(position, movesof(), wordindex(m)), 0) << m;
    EXPECT_EQ(position.enpassant, 0x55);
    EXPECT_GE(findword("e5f6/6"), 0);
    EXPECT_EQ(findword("e5d6/6"), -1);
    // A pinned neighbour still sets it; its capture is then refused.
    setfen("4k3/8/8/8/4p3/8/3P4/K3R3 w - - 0 1");
    // The black pawn on e4 shields its king from the rook on e1. The square is set without regard
    // to that pin, and only making e4d3 shows that the capture opens the file.
    ASSERT_EQ(playmove(position, movesof(), wordindex("d2d4/5")), 0);
    EXPECT_EQ(position.enpassant, 0x32);
    makeandunmake("e4d3/6", 1);
}

TEST(Makemove, EnPassantCaptureRemovesThePawnBehindTheTarget) {
    setfen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const PositionSnapshot before = snapshot();
    const Move m = word("e5d6/6");
    // En passant has kind 6, below the capture kinds that start at 16, so code that asks iscapture
    // does not see this move as taking anything. The victim has to be read from the history entry
    // instead.
    EXPECT_FALSE(iscapture(m));
    // The number is read before the move because the cell on d5 (0x34) is empty afterwards.
    const int victim = cellnum(position.board[0x34]);
    ASSERT_EQ(makemove(position, m), 0);
    EXPECT_EQ(position.board[0x34], EMPTY);
    EXPECT_EQ(celltype(position.board[0x35]), PAWN);
    EXPECT_EQ(histcaptnum(position.history[0]), victim);
    // The pawn on d5 was Black's only piece besides the king, so once it is unlinked the king's
    // record must end the list.
    EXPECT_EQ(kingpiece(position, BLACK).next, NOPIECE);
    EXPECT_EQ(position.hash, fullhash(position));
    unmakemove(position);
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
}

// The result is 1 when the mover's king is left in check, or when castling starts in, crosses or
// lands on an attacked square. In long castling the king passes e1, d1 and c1, so an attack on b1
// alone gives 0.
TEST(Makemove, LegalityOfMovesAndCastling) {
    const struct {
        const char *fen;
        const char *move;
        int result;
    } cases[] = {
        {"3k4/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2d2/4", 0},
        {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2d2/4", 1},  // pinned rook
        {"4k3/8/8/8/8/8/8/4K2r w - - 0 1", "e1f1/3", 1},     // stays in check
        {"4r1k1/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1/1", 1},   // out of check
        {"5rk1/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1/1", 1},    // across f1
        {"6rk/8/8/8/8/8/7P/4K2R w K - 0 1", "e1g1/1", 1},    // onto g1
        {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1/2", 1},    // across d1
        {"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1/2", 1},   // onto c1
        {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1/2", 0},   // b1 may be attacked
        {"4k2r/8/8/8/8/8/8/4KR2 b k - 0 1", "e8g8/1", 1},    // across f8
        {"r3k3/8/8/8/8/8/8/3RK3 b q - 0 1", "e8c8/2", 1},    // across d8
        {"r3k3/8/8/8/8/8/8/1R2K3 b q - 0 1", "e8c8/2", 0},   // b8 may be attacked
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8g8/1", 0},
    };
    for (const auto &c : cases) {
        setfen(c.fen);
        makeandunmake(c.move, c.result);
    }
}

TEST(Makemove, CastlingMovesTheRookAndDropsBothRights) {
    setfen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    ASSERT_EQ(makemove(position, word("e1g1/1")), 0);
    EXPECT_EQ(cellkind(position.board[0x60]), KING);
    EXPECT_EQ(cellkind(position.board[0x50]), ROOK);
    EXPECT_EQ(position.board[0x70], EMPTY);
    // OR is 0 only if both white rights are gone; AND in the next line is 1 only if both black
    // rights are still there.
    EXPECT_EQ(position.castle[WHITE][SHORTSIDE] | position.castle[WHITE][LONGSIDE], 0);
    EXPECT_EQ(position.castle[BLACK][SHORTSIDE] & position.castle[BLACK][LONGSIDE], 1);
    EXPECT_EQ(position.hash, fullhash(position));
    EXPECT_EQ(checkposition(position).faults, 0u);
    unmakemove(position);
    // Long castling is listed from the same position only if the unmake brought back the rook, the
    // king and the long right.
    makeandunmake("e1c1/2", 0);
}

// A right goes when its king or rook moves or when the rook is captured in its corner. The capture
// h1h8 does two of these at once: White and Black both lose the short right and keep the long one,
// giving 0 1 0 1.
TEST(Makemove, CastlingRightsLostByMovesAndCaptures) {
    const struct {
        const char *fen;
        const char *move;
        int wshort, wlong, bshort, blong;
        int rookbit;  // bit 25 of the entry
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1/3", 0, 0, 1, 1, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h2/4", 0, 1, 1, 1, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a2/4", 1, 0, 1, 1, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8/20", 0, 1, 0, 1, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8/20", 1, 0, 1, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQq - 0 1", "h1h8/20", 0, 1, 0, 1, 0},  // right already gone
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h1/20", 0, 1, 0, 1, 1},
        {"r3k3/8/8/8/8/8/8/R3K2Q w Qq - 0 1", "h1h2", 0, 1, 0, 1, 0},  // a queen keeps them
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1d1/3", 0, 0, 1, 1, 0},
    };
    for (const auto &c : cases) {
        setfen(c.fen);
        const PositionSnapshot before = snapshot();
        ASSERT_EQ(makemove(position, word(c.move)), 0) << c.fen << " " << c.move;
        EXPECT_EQ(position.castle[WHITE][SHORTSIDE], c.wshort) << c.fen << " " << c.move;
        EXPECT_EQ(position.castle[WHITE][LONGSIDE], c.wlong) << c.fen << " " << c.move;
        EXPECT_EQ(position.castle[BLACK][SHORTSIDE], c.bshort) << c.fen << " " << c.move;
        EXPECT_EQ(position.castle[BLACK][LONGSIDE], c.blong) << c.fen << " " << c.move;
        // The bit is set only when the captured rook still had its right. With rights KQq, h1h8
        // takes a rook whose right is already gone, so the bit stays 0 and the unmake must not
        // hand Black a short right.
        EXPECT_EQ(int((position.history[0] & histbit(HIST_ROOKCAPT_BIT)) != 0), c.rookbit) << c.fen << " " << c.move;
        EXPECT_EQ(position.hash, fullhash(position)) << c.fen << " " << c.move;
        unmakemove(position);
        EXPECT_EQ(comparesnapshots(before, snapshot()), "") << c.fen << " " << c.move;
    }
}

TEST(Makemove, PromotionChangesTypeAndKeysBothWays) {
    setfen("3r3k/4P3/8/8/8/8/8/K7 w - - 0 1");
    // The piece number is fixed for the whole loop: promotion rewrites the type of the same
    // record, and the unmake turns that record back into a pawn.
    const int num = cellnum(position.board[0x46]);
    for (const char *m : {"e7e8/7", "e7e8/8", "e7e8/9", "e7e8/10", "e7d8/23", "e7d8/26"}) {
        const PositionSnapshot before = snapshot();
        const Move w = word(m);
        // The kind alone gives the new piece: 7 to 10 for a push, and the same values plus 16, so
        // 23 to 26, for a capture.
        const int expectedtype = promotype(movekind(w));
        ASSERT_EQ(makemove(position, w), 0) << m;
        // The type is held twice, in the record and in the board cell, and both must change
        // together or they would disagree about the piece.
        EXPECT_EQ(position.pieces[WHITE][num].type, expectedtype) << m;
        EXPECT_EQ(position.board[moveto(w)], makecell(num, WHITE, expectedtype)) << m;
        EXPECT_EQ(position.hash, fullhash(position)) << m;
        unmakemove(position);
        EXPECT_EQ(position.board[0x46], makecell(num, WHITE, PAWN)) << m;
        EXPECT_EQ(comparesnapshots(before, snapshot()), "") << m;
    }
}

TEST(Makemove, CaptureRelinksTheRecordAtItsPlace) {
    ASSERT_EQ(startposition(position), 0);
    for (const char *m : {"e2e4/5", "d7d5/5"}) ASSERT_EQ(playmove(position, movesof(), wordindex(m)), 0);
    const PositionSnapshot before = snapshot();
    ASSERT_EQ(makemove(position, word("e4d5/16")), 0);
    EXPECT_EQ(position.pieces[BLACK][11].pos, 0x34);  // keeps its last square
    int listed = 0;
    // Walking the links must give 15 of the 16 black pieces: the captured record still holds its
    // square, but the list passes over it.
    for (const PieceRecord *r = firstpiece(position, BLACK); r != nullptr; r = nextpiece(position, BLACK, r)) listed++;
    EXPECT_EQ(listed, 15);
    unmakemove(position);
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
    EXPECT_EQ(checkposition(position).faults, 0u);
}

// The number goes up after Black's move and comes down only when a black move is taken back, so
// undoing White's g1f3 leaves it at 1.
TEST(Makemove, MoveNumberCountsBlackMoves) {
    ASSERT_EQ(startposition(position), 0);
    ASSERT_EQ(makemove(position, word("g1f3")), 0);
    EXPECT_EQ(position.movenum, 1u);
    ASSERT_EQ(makemove(position, word("g8f6")), 0);
    EXPECT_EQ(position.movenum, 2u);
    unmakemove(position);
    EXPECT_EQ(position.movenum, 1u);
    unmakemove(position);
    EXPECT_EQ(position.movenum, 1u);
}

// From 5, a quiet knight move gives 6. Captures and pawn moves give 0, including en passant and
// promotions, whose kinds are not all capture kinds.
TEST(Playmove, HalfmoveClock) {
    const struct {
        const char *fen;
        const char *move;
        unsigned hmove;  // after the move, from 5
    } cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K1N1 w - d6 5 1", "g1f3", 6},
        {"4k3/8/8/3pP3/8/8/8/4K1N1 w - d6 5 1", "e5e6", 0},
        {"4k3/8/8/3pP3/8/8/8/4K1N1 w - d6 5 1", "e5d6/6", 0},
        {"4k3/8/8/8/8/5p2/8/4K1N1 w - - 5 1", "g1f3/16", 0},
        {"4k3/8/8/8/8/8/1P6/4K3 w - - 5 1", "b2b4/5", 0},
        {"2r1k3/1P6/8/8/8/8/8/4K3 w - - 5 1", "b7b8/10", 0},
        {"2r1k3/1P6/8/8/8/8/8/4K3 w - - 5 1", "b7c8/23", 0},
    };
    for (const auto &c : cases) {
        setfen(c.fen);
        ASSERT_EQ(position.Hmove, 5u);
        // The list and the index both come from the position before the move, so they agree
        // whichever argument is evaluated first.
        ASSERT_EQ(playmove(position, movesof(), wordindex(c.move)), 0) << c.fen << " " << c.move;
        EXPECT_EQ(position.Hmove, c.hmove) << c.fen << " " << c.move;
        unmakemove(position);
        EXPECT_EQ(position.Hmove, 5u) << c.fen << " " << c.move;
    }
}

TEST(Playmove, RefusesBadNumbersAndIllegalMoves) {
    setfen("4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1");
    const PositionSnapshot before = snapshot();
    const uint32_t moves = movesof().moves;
    // Indexes run from 0 to moves - 1, so moves itself is the first number out of range.
    EXPECT_EQ(playmove(position, movesof(), moves), 1);
    // The rook on e2 is pinned. Unlike makemove, playmove takes an illegal move back itself, so no
    // unmakemove follows here.
    EXPECT_EQ(playmove(position, movesof(), wordindex("e2d2/4")), 1);
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
    EXPECT_EQ(movesof().moves, moves);
    EXPECT_EQ(position.omoves, 0u);
}

// The clock must not be cut to eight bits on its way back: 300 would then return as 44.
TEST(Playmove, ClockAbove255ComesBackAfterTakeback) {
    setfen("4k3/8/8/8/8/8/8/4K1N1 w - - 300 200");
    ASSERT_EQ(playmove(position, movesof(), wordindex("g1f3")), 0);
    EXPECT_EQ(position.Hmove, 301u);
    ASSERT_EQ(playmove(position, movesof(), wordindex("e8e7/3")), 0);
    unmakemove(position);
    unmakemove(position);
    EXPECT_EQ(position.Hmove, 300u);
}

// 256 rounds of knights out and back fill the history exactly.
void fillhistory() {
    ASSERT_EQ(startposition(position), 0);
    const char *const round[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    // Each pass plays one side's move, and four passes restore the starting set-up, so the same
    // four words stay available throughout.
    for (int i = 0; i < MAXHISTORY; i++) ASSERT_EQ(playmove(position, movesof(), wordindex(round[i % 4])), 0) << i;
    ASSERT_EQ(position.omoves, unsigned(MAXHISTORY));
}

TEST(FullHistory, CommandMovesAndMakemoveAreRefused) {
    fillhistory();
    const PositionSnapshot before = snapshot();
    const unsigned hmove = position.Hmove;
    // g1f3 is listed and legal here; the refusal comes only from the lack of room in the history.
    EXPECT_EQ(playmove(position, movesof(), wordindex("g1f3")), 1);
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
    EXPECT_EQ(position.Hmove, hmove);
    // A search or a move-text probe at this depth sees every move refused,
    // and its unmake is absorbed without touching the last real move.
    EXPECT_EQ(makemove(position, word("g1f3")), 1);
    unmakemove(position);
    // Had the unmake above taken back the last real move, f6g8, the knight would stand on f6 again
    // and the snapshots would differ.
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
    EXPECT_EQ(checkposition(position).faults, 0u);
    // With one move taken back there is room again.
    unmakemove(position);
    // The move just taken back was f6g8, so Black is to move and the same word fills the freed
    // entry.
    EXPECT_EQ(playmove(position, movesof(), wordindex("f6g8")), 0);
}

}  // namespace
