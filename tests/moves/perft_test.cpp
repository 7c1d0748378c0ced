// Perft counts from public suites: the strongest test of generation, make
// and unmake together. Counts were confirmed with an independent engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/testpos.h"

namespace {

// One row of the table: `count` is the number of legal move sequences exactly `depth` plies long
// from `fen`. A line that ends earlier in mate or stalemate adds nothing. `name` becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
struct PerftCase {
    const char *name;
    const char *fen;
    int depth;
    uint64_t count;
};

// The order matters: PerftChecked picks rows 1 and 3 by index, so new rows belong at the end. The
// two pos4 rows are one position with colours swapped, so both expect 9467; a difference between
// them points to code that treats the colours differently.
const PerftCase perftcases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"pos3_ep_pins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"pos4_promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
    {"pos4_mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 3, 9467},
    {"pos5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"pos6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
    {"ep_exposes_king", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 4, 10138},
    {"ep_gives_check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 4, 13931},
    {"short_castle_check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 4, 6399},
    {"long_castle_check", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 4, 7418},
    {"castling_prevented", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 3, 27826},
    {"castle_rights_by_capture", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 3, 50509},
    {"promote_out_of_check", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 4, 19174},
    {"discovered_check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 4, 31961},
    {"promote_gives_check", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 5, 38983},
    {"underpromotion", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 5, 18135},
    {"self_stalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
    {"stalemate_and_mate", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 6, 43261},
    {"double_check", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
};

// Per-move counts for a failing row, so the faulty subtree is easy to find.
std::string breakdown(int depth) {
    std::string text;
    const int mover = sidetomove(position);
    // A copy, because the loop changes the position that movesof() describes.
    const MoveList moves = movesof();
    for (uint32_t i = 0; i < moves.moves; i++) {
        const Move m = moves.move[i];
        // Read before the move is made, while the record still holds the source square.
        const Square from = position.pieces[mover][movepiece(m)].pos;
        uint64_t n = 0;
        // A nonzero result means the move was illegal, but it has still been made and must be
        // unmade. Such a move is listed with a count of 0.
        if (makemove(position, m) == 0) n = perft(depth - 1);
        unmakemove(position);
        char line[64];
        std::snprintf(line, sizeof line, "%c%c%c%c flags %2d: %llu\n", 'a' + filenum(from), '1' + ranknum(from),
                      'a' + filenum(moveto(m)), '1' + ranknum(moveto(m)), moveflags(m), (unsigned long long)n);
        text += line;
    }
    return text;
}

class PerftTable : public testing::TestWithParam<PerftCase> {};

TEST_P(PerftTable, CountsLeaves) {
    const PerftCase &c = GetParam();
    setfen(c.fen);
    const PositionSnapshot before = snapshot();
    const uint64_t n = perft(c.depth);
    // The breakdown is built only when the counts differ, so passing rows don't pay for a second
    // walk.
    EXPECT_EQ(n, c.count) << breakdown(c.depth);
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
}

INSTANTIATE_TEST_SUITE_P(Public, PerftTable, testing::ValuesIn(perftcases),
                         [](const testing::TestParamInfo<PerftCase> &info) { return std::string(info.param.name); });

// A perft that, at every node, checks the incremental key against the key
// from scratch, the sets of squares against the board, and that make then
// unmake restores everything.
uint64_t checkedperft(int depth, int *faults) {
    // The empty sequence counts as one leaf; a node without legal moves above depth 0 returns 0
    // instead.
    if (depth == 0) return 1;
    uint64_t count = 0;
    const MoveList moves = movesof();
    for (uint32_t i = 0; i < moves.moves; i++) {
        // Taken for each move, so a bad unmake is reported with the very word that caused it.
        const PositionSnapshot before = snapshot();
        const Move m = moves.move[i];
        const int legal = makemove(position, m) == 0;
        // Checked for illegal moves too, as they are also made on the board. `faults` grows only
        // on a mismatch and is shared by the whole tree: the first five are printed, the rest just
        // counted.
        if (position.hash != fullhash(position) && (*faults)++ < 5) ADD_FAILURE() << "key after make of word " << m;
        if (!setsmatchboard() && (*faults)++ < 5) ADD_FAILURE() << "sets of squares after make of word " << m;
        if (legal) count += checkedperft(depth - 1, faults);
        unmakemove(position);
        const std::string diff = comparesnapshots(before, snapshot());
        if (!diff.empty() && (*faults)++ < 5) ADD_FAILURE() << diff << " after unmake of word " << m;
    }
    return count;
}

TEST(PerftChecked, EveryNodeRestoresPositionAndKey) {
    // Kiwipete has every special move within three plies; position 4 adds
    // promotions with capture and castling rights lost to captures.
    const PerftCase rows[] = {perftcases[1], perftcases[3]};
    for (const PerftCase &c : rows) {
        setfen(c.fen);
        int faults = 0;
        EXPECT_EQ(checkedperft(c.depth, &faults), c.count) << c.name;
        EXPECT_EQ(faults, 0) << c.name;
        EXPECT_EQ(checkposition(position).faults, 0u) << c.name;
    }
}

}  // namespace
