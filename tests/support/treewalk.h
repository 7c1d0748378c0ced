// Walking the legal tree of a position for tests that compare two ways of
// answering the same question at every node.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "support/testpos.h"

// A position and the depth of the tree walked from it.
struct TreeCase {
    const char *name;
    const char *fen;
    int depth;
};

// Calls atnode with the list of every node of the legal tree below the
// current position down to depth plies, the root first, and returns how
// many nodes there were; the position is as before afterwards.
template <typename Fn>
uint64_t visittree(int depth, Fn &atnode) {
    const MoveList list = movesof();
    atnode(list);
    uint64_t nodes = 1;
    if (depth == 0) return nodes;
    for (uint32_t i = 0; i < list.moves; i++) {
        if (makemove(position, list.move[i]) == 0) nodes += visittree(depth - 1, atnode);
        unmakemove(position);
    }
    return nodes;
}

// Walks the tree of each case with atnode(list, &faults), which counts what
// it finds wrong (and reports the first few); every tree must go beyond its
// root and count no fault.
template <typename Fn>
void expectcleantrees(std::span<const TreeCase> cases, Fn atnode) {
    for (const TreeCase &c : cases) {
        setfen(c.fen);
        int faults = 0;
        auto visit = [&](const MoveList &list) { atnode(list, &faults); };
        EXPECT_GT(visittree(c.depth, visit), 1u) << c.name;
        EXPECT_EQ(faults, 0) << c.name;
    }
}
