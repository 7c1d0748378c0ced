// What the engines tell while they run, as records, to an observer the
// caller implements: the front end prints them, tests record them. Every
// call comes from the search's own thread, in the order of the search; the
// defaults do nothing.
#pragma once

#include <cstdint>

#include "moves/moves.h"
#include "position/position.h"
#include "search/bestmove.h"
#include "search/context.h"

// The outcome of one root move.
enum class Verdict : uint8_t {
    NONE,       // not decided yet (the record of a move whose search begins)
    MATES,      // m: the move mates
    MATED,      // m: the side to move is mated after it; M: it does not avoid the mate
    STALEMATE,  // m: it stalemates
    NOMATE,     // m: no mate through it
    AVOIDS,     // M: it avoids the mate
    SCORED,     // b, g: searched, with its score
};
enum class RootKind : uint8_t {
    MATE,    // m: "Testing move ..."
    AVOID,   // M with moves to search
    LEGAL,   // M 0: every legal move avoids, nothing searched
    BEST,    // b and g
};

struct RootMove {
    RootKind kind;
    Verdict verdict;  // NONE when the move's search begins
    int count;        // m, M: legal root moves so far, this one included
    uint32_t index;   // MoveList index
    uint32_t total;   // m, M: moves in the list; b: moves in the root order
    uint32_t place;   // b: place in the root order, from 1
    char text[MOVETEXTSIZE];
    // b, once searched:
    int score;                   // seen by the opponent (lower is better for the side to move)
    int depth;                   // the depth searched
    bool newbest;                // better than every move before it at this depth
    const PrincipalLine *line;   // the best line below it
};

// c: one leaf of the split tree and what its own count added.
struct LeafReport {
    uint32_t number;   // countsdone
    const char *path;  // a blank and the move text per ply
    bool skipped;      // numbered below the start: only named
    uint64_t nnodes, enodes, termnodes, illnodes;
    uint32_t whitewins, blackwins, stalew, staleb;
};

// T: one line of the move dump.
enum class DumpKind : uint8_t {
    MOVE,   // a move above the last level
    COUNT,  // a move of the last level with the size of its subtree
    TOTAL,  // the sum of a level
};
struct DumpLine {
    DumpKind kind;
    int indent;  // levels below the top of the dump
    int index;   // MoveList index (MOVE, COUNT)
    const char *text;
    uint64_t nnodes;  // COUNT: the subtree's nodes
    uint32_t total;   // TOTAL: nodes counted below the level
    uint32_t moves;   // TOTAL: the level's moves
};

class SearchObserver {
public:
    virtual ~SearchObserver() = default;
    // The search's node count reached a progress point; nodes is the count
    // there (the context may hold more after a batch of end nodes).
    virtual void progress(const SearchContext &, uint64_t) {}
    // A root move whose search begins (verdict NONE) or ended.
    virtual void rootmove(const SearchContext &, const RootMove &) {}
    // b, g: a depth ended.
    virtual void bestdepth(const SearchContext &, const BestResult &) {}
    // c: a leaf counted or skipped.
    virtual void leaf(const SearchContext &, const LeafReport &) {}
    // T: a line of the dump, and the checker's findings after each move.
    virtual void dumpline(const SearchContext &, const DumpLine &) {}
    virtual void findings(const SearchContext &, const CheckFindings &) {}
    // m, M: a bucket held entries of the current path only; the probe took slot 0.
    virtual void tablefull(const SearchContext &) {}
};
