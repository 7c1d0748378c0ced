// Shared by the mate search's tests and its commands': the test positions,
// a fixture with a context and a table of its own, helpers that run a
// search and read what it reported, and the text helpers of the commands'
// tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "moves/moves.h"
#include "search/context.h"
#include "search/matesearch.h"
#include "search/recorder.h"
#include "search/transtable.h"
#include "support/testpos.h"

namespace materuns {

// After 1.e4 e5 2.Bc4 Nc6 3.Qh5 Nf6: Qxf7 mates.
inline constexpr const char *SCHOLAR = "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";
// After 3.Qh5, Black to move: only some replies stop Qxf7 mate.
inline constexpr const char *BEFORENF6 = "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3";
inline constexpr const char *FOOLSMATE = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
inline constexpr const char *STALEMATED = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
// Queen moves that mate (Qf8), stalemate (Qf7, Qc4) or neither.
inline constexpr const char *QUEENVSKING = "7k/8/6K1/8/8/8/8/5Q2 w - - 0 1";
// Morphy's problem after its key 1.Ra6: every black reply is mated at once.
inline constexpr const char *AFTERRA6 = "kbK5/pp6/RP6/8/8/8/8/8 b - - 1 1";

struct SearchRun {
    int result = -1;
    int move = -1;
    int count = -1;
    MateResult r{};
};

class MateSearchTest : public testing::Test {
protected:
    recorder::Bench bench;
    SearchContext &ctx = bench.ctx;
    recorder::Recorder &seen = bench.seen;
    // A fresh table, its statistics and the context's counters zero.
    void SetUp() override {
        bench.table->clear();
        seen.clear();
        ctx.counts = TreeCounts{};
        ctx.probes = TableCounts{};
        ctx.cuts = MateCuts{};
    }
    SearchRun run(const MateResult &r) {
        SearchRun out;
        out.result = r.result;
        out.move = r.move;
        out.count = r.count;
        out.r = r;
        return out;
    }
    // What the search reported is in seen, as it was at its end.
    SearchRun runmate(uint32_t n) {
        seen.clear();
        ctx.counts.nnodes = ctx.counts.enodes = 0;
        return run(matesearch(ctx, position, n));
    }
    SearchRun runavoid(uint32_t n) {
        seen.clear();
        ctx.counts.nnodes = ctx.counts.enodes = 0;
        return run(avoidmate(ctx, position, n));
    }
    // The root's own table entry as its fields.
    std::string rootentry() const {
        const HashEntry *bucket = &bench.table->entry[bucketbase(position.hash)];
        for (int s = 0; s < HASHSLOTS && !isempty(bucket[s]); s++) {
            const HashEntry &e = bucket[s];
            if ((e.word & KEYCHECKMASK) != keycheck(position.hash) || e.hi != position.hash.hi) continue;
            return "Res=" + std::to_string(entryres(e.word)) + ", Fixed=" + std::to_string(entryfixed(e.word)) +
                   ", Ply=" + std::to_string(entryply(e.word)) + ", Age=" + std::to_string(entryage(e.word));
        }
        return "";
    }
};

inline std::string textof(int index) {
    char text[MOVETEXTSIZE];
    movetext(position, movesof(), unsigned(index), text, 1);
    return text;
}

inline int indexof(const std::string &text) {
    for (uint32_t i = 0; i < movesof().moves; i++) {
        if (textof(int(i)) == text) return int(i);
    }
    return -1;
}

inline int occurrences(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// The numbers behind a label of the search report.
inline int numbersafter(const std::string &out, const std::string &label) {
    const size_t at = out.find(label);
    if (at == std::string::npos) return -1;
    std::istringstream line(out.substr(at + label.size(), out.find('\n', at) - at - label.size()));
    int n = 0;
    for (unsigned long v; line >> v;) n++;
    return n;
}

}  // namespace materuns
