// The mate search and the avoid-mate search on set-up positions: root lines,
// results, counts, table use across commands, the search report, and the
// command texts. Each test starts on a cleared table.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>

#include "moves/moves.h"
#include "search/bestmove.h"
#include "search/counters.h"
#include "search/materuns.h"
#include "search/matesearch.h"
#include "search/transtable.h"
#include "search/treecount.h"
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
    EXPECT_NE(r.out.find("Testing move 5 (5/43): Qxf7# -> MATE !\n"), std::string::npos) << r.out;
    EXPECT_EQ(occurrences(r.out, "MATE !\n"), 1);
    EXPECT_EQ(occurrences(r.out, "No mate\n"), 42);
    EXPECT_EQ(comparesnapshots(before, snapshot()), "");
    EXPECT_EQ(checkposition(position).faults, 0u);
    EXPECT_EQ(rootline(), "Res=2, Fixed=0, Ply=0, Age=0");
}

TEST_F(MateSearchTest, RepeatingTheSearchUsesTheTable) {
    setfen(SCHOLAR);
    const SearchRun first = runmate(0);
    const uint64_t firstnodes = treecounts.nnodes;
    EXPECT_EQ(tablecounts.hitc1, 0u);
    const SearchRun again = runmate(0);
    EXPECT_EQ(again.result, first.result);
    EXPECT_EQ(again.move, first.move);
    EXPECT_GT(tablecounts.hitc1, 0u);
    EXPECT_GT(matecuts.plycut, 0u);
    EXPECT_LT(treecounts.nnodes, firstnodes);
    EXPECT_EQ(matecuts.eplystat[0], 43u);  // each root move's reply node was found at Ply 0
    EXPECT_NE(again.out.find("hitc1 = 44,"), std::string::npos) << again.out;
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
        const uint32_t index = hashprobe(position, &unused);
        HashEntry &e = transtable.entry[index];
        const uint32_t check = position.hash.lo & KEYCHECKMASK;
        e.hi = position.hash.hi;
        e.word = check | (c.fixed ? FIXMASK : 0) | uint32_t(c.res) << RESPOS | c.ply << PLYPOS |
                 ((c.defend ^ c.other) ? DEFENDMASK : 0);
        const HashEntry planted = e;
        tablecounts.nhcheck = tablecounts.newc1 = tablecounts.hitc1 = tablecounts.coll1 = 0;
        matecuts.repcut = matecuts.rescut = matecuts.plycut = matecuts.research = matecuts.deeper = 0;

        const int result = c.defend ? matedefend(position, c.a) : mateattack(position, c.a);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(tablecounts.hitc1, 1u);
        EXPECT_EQ(matecuts.repcut, c.repcut);
        EXPECT_EQ(matecuts.rescut, c.rescut);
        EXPECT_EQ(matecuts.plycut, c.plycut);
        EXPECT_EQ(matecuts.research, c.research);
        EXPECT_EQ(matecuts.deeper, c.deeper);
        const uint32_t *stat = c.defend ? matecuts.eplystat : matecuts.fplystat;
        const uint32_t *other = c.defend ? matecuts.fplystat : matecuts.eplystat;
        EXPECT_EQ(stat[c.ply], c.fixed ? 0u : 1u);
        EXPECT_EQ(other[c.ply], 0u);
        if (c.searched) {
            EXPECT_GT(treecounts.nnodes, 1u);
        } else {
            EXPECT_EQ(treecounts.nnodes, 1u);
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
    EXPECT_NE(fresh.out.find("g4 -> Mated\n"), std::string::npos) << fresh.out;
    EXPECT_EQ(fresh.count, 18);

    SetUp();
    runmate(0);
    const SearchRun after = runavoid(1);
    EXPECT_NE(after.out.find("g4 -> Mated\n"), std::string::npos) << after.out;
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
        EXPECT_EQ(numbersafter(solved.out, "FPly statistics:"), int(p.moves));
        EXPECT_EQ(numbersafter(solved.out, "EPly statistics:"), int(p.moves));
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
        EXPECT_NE(four.out.find(std::string(" ") + key + " -> MATE !\n"), std::string::npos) << key;
    }
}

TEST_F(MateSearchTest, StalematingRootMoveIsReported) {
    setfen(QUEENVSKING);
    const SearchRun r = runmate(0);
    EXPECT_NE(r.out.find("Qf7= -> Stalemate !\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Qc4= -> Stalemate !\n"), std::string::npos);
    EXPECT_NE(r.out.find("Qf8# -> MATE !\n"), std::string::npos);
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
        const char *line;
        const char *entry;
    };
    const Case cases[] = {
        {FOOLSMATE, 0, 0, 0, nullptr, "Res=0, Fixed=0, Ply=0, Age=0"},
        {STALEMATED, 1, 0, 0, nullptr, "Res=0, Fixed=0, Ply=1, Age=0"},
        {FOOLSMATE, 0, 1, 1, "Mated\n", "Res=1, Fixed=0, Ply=0, Age=0"},
        {FOOLSMATE, 2, 1, 1, "Mated\n", "Res=1, Fixed=0, Ply=2, Age=0"},
        {STALEMATED, 0, 1, 0, "Stalemate !\n", "Res=3, Fixed=0, Ply=0, Age=0"},
        {STALEMATED, 1, 1, 0, "Stalemate !\n", "Res=3, Fixed=0, Ply=1, Age=0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fen) + (c.avoid ? " M " : " m ") + std::to_string(c.n));
        setfen(c.fen);
        const SearchRun r = c.avoid ? runavoid(c.n) : runmate(c.n);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.move, -1);
        EXPECT_EQ(r.out.find("Testing"), std::string::npos);
        EXPECT_EQ(r.out.find("nhcheck"), c.line ? std::strlen(c.line) : 0) << r.out;
        EXPECT_EQ(rootline(), c.entry);
    }
}

TEST_F(MateSearchTest, AvoidMateInZeroAcceptsEveryLegalMove) {
    setfen(BEFORENF6);
    const SearchRun r = runavoid(0);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.count, 28);  // 30 moves, f6 and f5 expose the king
    EXPECT_EQ(occurrences(r.out, " -> MATE avoided !\n"), 28);
    EXPECT_NE(r.out.find("Move 23 (25/30): d6 -> MATE avoided !\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Testing"), std::string::npos);
    EXPECT_EQ(treecounts.enodes, 28u);
    EXPECT_EQ(treecounts.nnodes, 29u);
    EXPECT_EQ(numbersafter(r.out, "FPly statistics:"), 1);
}

// Every node rewrites its entry as done when it leaves, whatever cut it took.
TEST_F(MateSearchTest, NoEntryStaysFixedAfterASearch) {
    setfen("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1");
    runmate(1);
    for (uint32_t i = 0; i < HASHENTRIES; i++) {
        if (entryfixed(transtable.entry[i].word)) {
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
    EXPECT_EQ(treecounts.nnodes, 50082u);
    EXPECT_EQ(treecounts.enodes, 17010u);
    // Every node probes the table once, except the end nodes of the last ply.
    EXPECT_EQ(tablecounts.nhcheck, treecounts.nnodes - treecounts.enodes);
}

}  // namespace
