// The mate search and the avoid-mate search on set-up positions: the root
// moves reported, results, counts, table use across searches, and the
// statistics. Each test runs on a context with a fresh table of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>

#include "moves/moves.h"
#include "search/context.h"
#include "search/materuns.h"
#include "search/matesearch.h"
#include "search/recorder.h"
#include "search/transtable.h"
#include "support/testpos.h"

namespace {

using namespace materuns;

TEST_F(MateSearchTest, ScholarsMateIsFoundOnlyByQxf7) {
    setfen(SCHOLAR);
    const PositionSnapshot before = snapshot();
    const SearchRun r = runmate(0);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.move, indexof("Qxf7#"));
    const recorder::Root *qxf7 = seen.root("Qxf7#");
    ASSERT_NE(qxf7, nullptr);
    EXPECT_EQ(qxf7->move.verdict, Verdict::MATES);
    EXPECT_EQ(qxf7->move.count, 5);
    EXPECT_EQ(qxf7->move.index, 4u);
    EXPECT_EQ(qxf7->move.total, 43u);
    EXPECT_EQ(seen.count(Verdict::MATES), 1);
    EXPECT_EQ(seen.count(Verdict::NOMATE), 42);
    EXPECT_EQ(seen.started.size(), 43u);
    EXPECT_EQ(r.r.legal, 43);
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
    EXPECT_EQ(checkposition(position).faults, 0u);
    EXPECT_EQ(rootentry(), "Res=2, Fixed=0, Ply=0, Age=0");
}

TEST_F(MateSearchTest, RepeatingTheSearchUsesTheTable) {
    setfen(SCHOLAR);
    const SearchRun first = runmate(0);
    const uint64_t firstnodes = ctx.counts.nnodes;
    EXPECT_EQ(ctx.probes.hitc1, 0u);
    const SearchRun again = runmate(0);
    EXPECT_EQ(again.result, first.result);
    EXPECT_EQ(again.move, first.move);
    EXPECT_EQ(ctx.probes.hitc1, 44u);
    EXPECT_GT(ctx.cuts.plycut, 0u);
    EXPECT_LT(ctx.counts.nnodes, firstnodes);
    EXPECT_EQ(bench.table->stats.eplystat[0], 43u);  // each root move's reply node was found at Ply 0
}

// What a node does with the entry it finds for its own position: which cut
// it takes, which counter and which Ply statistic it raises, and whether it
// searches and rewrites the entry as done with its own depth. A repetition
// is searched at an attacker node but leaves the entry to the ancestor.
TEST_F(MateSearchTest, NodeEntryRulesForAFoundPosition) {
    struct Case {
        const char *name;
        int defend;  // matedefend instead of mateattack
        int other;   // the entry found was written with the roles swapped
        int fixed, res;
        uint32_t ply;
        uint32_t a;
        int result;
        int searched;
        uint32_t repcut, rescut, plycut, research, deeper;
    };
    // White to move with Qf8 mating; as defender White always escapes.
    const Case cases[] = {
        {"repetition on the path", 0, 0, 1, 0, 0, 1, 2, 1, 0, 0, 0, 1, 0},
        {"mate found with fewer moves", 0, 0, 0, 2, 0, 1, 2, 0, 0, 1, 0, 0, 0},
        {"stalemate found with fewer moves", 0, 0, 0, 3, 0, 2, 3, 0, 0, 1, 0, 0, 0},
        {"no result with fewer moves", 0, 0, 0, 0, 0, 1, 2, 1, 0, 0, 0, 1, 0},
        {"no result at the same depth", 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0},
        {"result at the same depth", 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0},
        {"result from a greater depth", 0, 0, 0, 1, 3, 0, 2, 1, 0, 0, 0, 1, 1},
        {"defender, same depth", 1, 0, 0, 0, 2, 2, 0, 0, 0, 0, 1, 0, 0},
        {"defender, greater depth", 1, 0, 0, 2, 5, 1, 0, 1, 0, 0, 0, 1, 1},
        // An entry left by a search with the other side attacking.
        {"no result, roles swapped", 0, 1, 0, 0, 1, 1, 2, 1, 0, 0, 0, 1, 0},
        {"defender, no result, roles swapped", 1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0},
        {"mate at the same depth, roles swapped", 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0},
        {"repetition, roles swapped", 1, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setfen(QUEENVSKING);
        uint32_t unused = 0;
        const uint32_t index = hashprobe(*bench.table, ctx.probes, position.hash, &unused);
        HashEntry &e = bench.table->entry[index];
        const uint32_t check = position.hash.lo & KEYCHECKMASK;
        e.hi = position.hash.hi;
        e.word = check | (c.fixed ? FIXMASK : 0) | uint32_t(c.res) << RESPOS | c.ply << PLYPOS |
                 ((c.defend ^ c.other) ? DEFENDMASK : 0);
        const HashEntry planted = e;
        ctx.probes = TableCounts{};
        ctx.cuts = MateCuts{};

        const int result = c.defend ? matedefend(ctx, position, c.a) : mateattack(ctx, position, c.a);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ctx.probes.hitc1, 1u);
        EXPECT_EQ(ctx.cuts.repcut, c.repcut);
        EXPECT_EQ(ctx.cuts.rescut, c.rescut);
        EXPECT_EQ(ctx.cuts.plycut, c.plycut);
        EXPECT_EQ(ctx.cuts.research, c.research);
        EXPECT_EQ(ctx.cuts.deeper, c.deeper);
        const TableStats &stats = bench.table->stats;
        const uint32_t *stat = c.defend ? stats.eplystat : stats.fplystat;
        const uint32_t *other = c.defend ? stats.fplystat : stats.eplystat;
        EXPECT_EQ(stat[c.ply], c.fixed ? 0u : 1u);
        EXPECT_EQ(other[c.ply], 0u);
        if (c.searched) {
            EXPECT_GT(ctx.counts.nnodes, 1u);
        } else {
            EXPECT_EQ(ctx.counts.nnodes, 1u);
        }
        if (c.searched && !c.fixed) {
            EXPECT_EQ(e.word, check | uint32_t(c.result) << RESPOS | c.a << PLYPOS |
                                  (c.defend ? DEFENDMASK : 0));
        } else {
            EXPECT_EQ(e.word, planted.word);
        }
        EXPECT_EQ(e.hi, planted.hi);
    }
}

// m and M give the same side opposite roles: after m 1 has found that Black
// can still move after g4, M 1 must not take that for "Black does not mate".
TEST_F(MateSearchTest, EntriesOfTheOtherSidesSearchDoNotCutAsNoResult) {
    setfen("rnbqkbnr/pppp1ppp/8/4p3/8/5P2/PPPPP1PP/RNBQKBNR w KQkq - 0 2");  // 2.g4 Qh4#
    const SearchRun fresh = runavoid(1);
    ASSERT_NE(seen.root("g4"), nullptr);
    EXPECT_EQ(seen.root("g4")->move.verdict, Verdict::MATED);
    EXPECT_EQ(fresh.count, 18);

    SetUp();
    runmate(0);
    const SearchRun after = runavoid(1);
    ASSERT_NE(seen.root("g4"), nullptr);
    EXPECT_EQ(seen.root("g4")->move.verdict, Verdict::MATED);
    EXPECT_EQ(after.count, 18);
    EXPECT_EQ(after.result, fresh.result);

    // The other way round: M 1 from Morphy's problem must not hide its mate in 2.
    SetUp();
    setfen("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1");
    runavoid(1);
    const SearchRun solved = runmate(1);
    EXPECT_EQ(solved.result, 1);
    EXPECT_EQ(textof(solved.move), "Ra6");
}

// Public problems: the key must be found, it must be the only mating first
// move, and there must be no shorter mate.
TEST_F(MateSearchTest, PublicProblemsAreSolvedWithTheirKey) {
    struct Problem {
        const char *name;
        const char *fen;
        uint32_t moves;
        const char *key;
    };
    const Problem problems[] = {
        {"Morphy, mate in 2", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2, "Ra6"},
        {"Buckle vs NN, London 1840, mate in 2",
         "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 2, "Nf6+"},
        {"Evans vs MacDonnell, London 1826, mate in 3",
         "r3k2r/ppp2Npp/1b5n/4p2b/2B1P2q/BQP2P2/P5PP/RN5K w kq - 1 1", 3, "Bb5+"},
        {"black mates in 3 with the king drawn out",
         "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3, "Bc5+"},
    };
    for (const Problem &p : problems) {
        SCOPED_TRACE(p.name);
        SetUp();
        setfen(p.fen);
        const SearchRun solved = runmate(p.moves - 1);
        EXPECT_EQ(solved.result, 1);
        EXPECT_EQ(solved.count, 1);
        EXPECT_EQ(textof(solved.move), p.key);
        const SearchRun shorter = runmate(p.moves - 2);
        EXPECT_EQ(shorter.result, 0);
        EXPECT_EQ(shorter.count, 0);
        EXPECT_EQ(checkposition(position).faults, 0u);
    }
}

// Every mating first move is counted, also those that mate later than the
// quickest one (counts checked against an independent engine).
TEST_F(MateSearchTest, CountsEveryMatingFirstMove) {
    setfen("6rk/6pp/8/6N1/8/8/8/1Q4K1 w - - 0 1");
    const SearchRun two = runmate(1);
    EXPECT_EQ(two.count, 2);  // Qxh7# and Nf7#
    SetUp();
    const SearchRun four = runmate(3);
    EXPECT_EQ(four.count, 9);  // also Kg2, Kh1, Kh2, Qc2, Qd3, Qe4, Qf5
    EXPECT_EQ(four.move, indexof("Nf7#"));
    for (const char *key : {"Kg2", "Kh1", "Kh2", "Qc2", "Qd3", "Qe4", "Qf5"}) {
        ASSERT_NE(seen.root(key), nullptr) << key;
        EXPECT_EQ(seen.root(key)->move.verdict, Verdict::MATES) << key;
    }
}

TEST_F(MateSearchTest, StalematingRootMoveIsReported) {
    setfen(QUEENVSKING);
    const SearchRun r = runmate(0);
    for (const char *stalemating : {"Qf7=", "Qc4="}) {
        ASSERT_NE(seen.root(stalemating), nullptr);
        EXPECT_EQ(seen.root(stalemating)->move.verdict, Verdict::STALEMATE);
    }
    ASSERT_NE(seen.root("Qf8#"), nullptr);
    EXPECT_EQ(seen.root("Qf8#")->move.verdict, Verdict::MATES);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.move, indexof("Qf8#"));
}

// Roots without a legal move: m tests nothing; M reports the root itself.
TEST_F(MateSearchTest, RootWithoutLegalMoves) {
    struct Case {
        const char *fen;
        uint32_t n;
        int avoid;
        int result;
        int rootres;
        const char *entry;
    };
    const Case cases[] = {
        {FOOLSMATE, 0, 0, 0, RES_NONE, "Res=0, Fixed=0, Ply=0, Age=0"},
        {STALEMATED, 1, 0, 0, RES_NONE, "Res=0, Fixed=0, Ply=1, Age=0"},
        {FOOLSMATE, 0, 1, 1, RES_WHITEMATED, "Res=1, Fixed=0, Ply=0, Age=0"},
        {FOOLSMATE, 2, 1, 1, RES_WHITEMATED, "Res=1, Fixed=0, Ply=2, Age=0"},
        {STALEMATED, 0, 1, 0, RES_STALEMATE, "Res=3, Fixed=0, Ply=0, Age=0"},
        {STALEMATED, 1, 1, 0, RES_STALEMATE, "Res=3, Fixed=0, Ply=1, Age=0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fen) + (c.avoid ? " M " : " m ") + std::to_string(c.n));
        setfen(c.fen);
        const SearchRun r = c.avoid ? runavoid(c.n) : runmate(c.n);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.move, -1);
        EXPECT_EQ(r.r.legal, 0);
        EXPECT_EQ(r.r.rootres, c.rootres);
        EXPECT_TRUE(seen.started.empty());
        EXPECT_TRUE(seen.roots.empty());
        EXPECT_EQ(rootentry(), c.entry);
    }
}

TEST_F(MateSearchTest, AvoidMateInZeroAcceptsEveryLegalMove) {
    setfen(BEFORENF6);
    const SearchRun r = runavoid(0);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.count, 28);  // 30 moves, f6 and f5 expose the king
    EXPECT_EQ(seen.count(Verdict::AVOIDS), 28);
    const recorder::Root *d6 = seen.root("d6");
    ASSERT_NE(d6, nullptr);
    EXPECT_EQ(d6->move.kind, RootKind::LEGAL);
    EXPECT_EQ(d6->move.count, 23);
    EXPECT_EQ(d6->move.index, 24u);
    EXPECT_EQ(d6->move.total, 30u);
    EXPECT_EQ(ctx.counts.enodes, 28u);
    EXPECT_EQ(ctx.counts.nnodes, 29u);
}

// Every node rewrites its entry as done when it leaves, whatever cut it took.
TEST_F(MateSearchTest, NoEntryStaysFixedAfterASearch) {
    setfen("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1");
    runmate(1);
    for (uint32_t i = 0; i < HASHENTRIES; i++) {
        if (entryfixed(bench.table->entry[i].word)) {
            ADD_FAILURE() << "entry " << i << " still Fixed";
            break;
        }
    }
}

// A fixed node-count signature on a fresh table: it changes only when the
// move order or the table rules change.
TEST_F(MateSearchTest, NodeCountSignature) {
    setfen("r3k2r/ppp2Npp/1b5n/4p2b/2B1P2q/BQP2P2/P5PP/RN5K w kq - 1 1");
    const SearchRun r = runmate(2);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(ctx.counts.nnodes, 50082u);
    EXPECT_EQ(ctx.counts.enodes, 17010u);
    // Every node probes the table once, except the end nodes of the last ply.
    EXPECT_EQ(ctx.probes.nhcheck, ctx.counts.nnodes - ctx.counts.enodes);
}

// Two contexts side by side, each with its own table: the same verdicts in
// the same order and the same counts; a table shared by two contexts in
// turn serves the second from what the first stored.
TEST_F(MateSearchTest, TwoContextsSideBySide) {
    setfen("r3k2r/ppp2Npp/1b5n/4p2b/2B1P2q/BQP2P2/P5PP/RN5K w kq - 1 1");
    recorder::Bench one, two;
    const MateResult a = matesearch(one.ctx, position, 2);
    const MateResult b = matesearch(two.ctx, position, 2);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(b.result, a.result);
    EXPECT_EQ(b.move, a.move);
    EXPECT_EQ(b.count, a.count);
    EXPECT_EQ(two.ctx.counts.nnodes, one.ctx.counts.nnodes);
    EXPECT_EQ(two.ctx.probes.nhcheck, one.ctx.probes.nhcheck);
    ASSERT_EQ(two.seen.roots.size(), one.seen.roots.size());
    for (size_t k = 0; k < one.seen.roots.size(); k++) {
        EXPECT_EQ(two.seen.roots[k].move.verdict, one.seen.roots[k].move.verdict);
        EXPECT_EQ(two.seen.roots[k].move.index, one.seen.roots[k].move.index);
    }

    SearchContext shared(two.seen, *one.table);
    const MateResult c = matesearch(shared, position, 2);
    EXPECT_EQ(c.move, a.move);
    EXPECT_LT(shared.counts.nnodes, one.ctx.counts.nnodes);
    EXPECT_GT(shared.probes.hitc1, 0u);
}

}  // namespace
