// The tree the parallel mate search (search/splitmate.cpp) splits the
// search below each root move into: AND-OR nodes a few plies deep, whose
// leaves are the tasks the worker threads search, and the order in which
// the workers take them. An attacking node is decided by the first child
// that mates, a defending one by the first that escapes, each by all
// children otherwise, as mateattack and matedefend decide. The nodes are
// made by one thread before the workers start and changed by that thread
// only; the workers read them and take tasks.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "position/position.h"
#include "search/matesearch.h"

enum class Side : uint8_t { ATTACK, DEFEND };

struct SplitNode {
    int parent;    // -1 for the position after a root move
    Side side;     // who is to move
    uint32_t a;    // as mateattack's or matedefend's argument
    int code;      // ATTACK: the result that mates; DEFEND: the defender mated
    uint32_t pending = 0;   // children without a result (interior nodes)
    int result = RES_NONE;  // once decided
};

struct SplitTask {
    uint32_t node;
    uint32_t path;   // offset of its move indexes, one a ply from the root
    uint32_t plies;  // the root move included
};

// What take returns when no task is left.
constexpr size_t NOTASK = ~size_t(0);
// The plies of a split below a root move, the root move not counted.
constexpr int MAXSPLIT = 6;

class SplitTree {
public:
    // The node of the position pos (made) with the side to move and a, and
    // its children until limit plies below the root move; its id. path
    // holds the list indexes of the moves to pos, depth of them.
    uint32_t expand(Position &pos, int parent, Side side, uint32_t a, int ply, int limit, uint16_t *path, int depth);
    // After the last expand, before any take.
    void ready();

    // The next task for a worker (any thread), NOTASK when none is left or
    // the tree is closed.
    size_t take();
    void close();
    // Whether a node no longer matters: an ancestor is decided (any thread).
    bool cancelled(uint32_t node) const;
    bool below(uint32_t ancestor, uint32_t node) const;
    bool isdecided(uint32_t node) const { return decided[node].load(); }

    // The result of a task's leaf, settled upward (the expanding thread
    // only); decidednow gets every node it decides.
    void settle(size_t task, int result, std::vector<uint32_t> &decidednow);

    const SplitNode &node(uint32_t id) const { return nodes[id]; }
    const SplitTask &task(size_t k) const { return tasklist[k]; }
    size_t tasks() const { return tasklist.size(); }
    uint32_t move(const SplitTask &t, uint32_t ply) const { return paths[t.path + ply]; }

private:
    std::vector<SplitNode> nodes;
    std::unique_ptr<std::atomic<bool>[]> decided;
    std::vector<uint16_t> paths;
    std::vector<SplitTask> tasklist;
    std::vector<uint32_t> order;  // the tasks in the order the workers take them
    std::atomic<size_t> next{0};  // in order
};

// The plies to split below the position after a root move: as deep as its
// leaves stay within a budget, two at least.
int splitdepth(Position &pos, Side side, uint32_t a);
