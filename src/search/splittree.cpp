// The split tree of the parallel mate search: its expansion below a root
// move, the settling of the leaves' results, and the order of the tasklist.
#include "search/splittree.h"

#include <algorithm>

#include "moves/moves.h"

namespace {

// Below each root move the tree is expanded as deep as its leaves stay
// within LEAFBUDGET (MAXSPLIT plies at most, 2 at least): two plies of forty
// moves a side, three or four below a check. Enough leaves that a hard root
// move is shared by every worker, few enough that the nodes are made in
// milliseconds.
constexpr int MINSPLIT = 2;
constexpr uint64_t LEAFBUDGET = 4096;

// Whether a node plies above the limit is split: an attacking one, or a
// defending one with moves left.
bool splits(Side side, uint32_t a, int plies) { return plies > 0 && (side == Side::ATTACK || a > 0); }

// The leaves the expansion below a node would make with plies more plies,
// counted until they pass the budget.
uint64_t leafcount(Position &pos, Side side, uint32_t a, int plies) {
    if (!splits(side, a, plies)) return 1;
    MoveList list;
    genmoves(pos, list);
    uint64_t leaves = 0;
    forlegalmoves<MoveOrder::LAST_TO_FIRST>(pos, list, [&](uint32_t) {
        if (side == Side::ATTACK) leaves += leafcount(pos, Side::DEFEND, a, plies - 1);
        else leaves += leafcount(pos, Side::ATTACK, a - 1, plies - 1);
        return leaves > LEAFBUDGET ? WALK_STOP : WALK_NEXT;
    });
    return leaves > 0 ? leaves : 1;
}

}  // namespace

int splitdepth(Position &pos, Side side, uint32_t a) {
    int plies = MINSPLIT;
    while (plies < MAXSPLIT && leafcount(pos, side, a, plies + 1) <= LEAFBUDGET) plies++;
    return plies;
}

uint32_t SplitTree::expand(Position &pos, int parent, Side side, uint32_t a, int ply, int limit, uint16_t *path,
                           int depth) {
    const uint32_t id = uint32_t(nodes.size());
    const int mover = pos.blackmove;
    nodes.push_back(SplitNode{parent, side, a, side == Side::ATTACK ? matedcode(mover ^ 1) : matedcode(mover)});
    if (splits(side, a, limit - ply)) {
        MoveList list;
        genmoves(pos, list);
        uint32_t children = 0;
        forlegalmoves<MoveOrder::LAST_TO_FIRST>(pos, list, [&](uint32_t i) {
            path[depth] = uint16_t(i);
            if (side == Side::ATTACK) expand(pos, int(id), Side::DEFEND, a, ply + 1, limit, path, depth + 1);
            else expand(pos, int(id), Side::ATTACK, a - 1, ply + 1, limit, path, depth + 1);
            children++;
            return WALK_NEXT;
        });
        nodes[id].pending = children;
        if (children > 0) return id;
    }
    // A leaf: searched whole by a worker (no legal move included).
    tasklist.push_back(SplitTask{id, uint32_t(paths.size()), uint32_t(depth)});
    paths.insert(paths.end(), path, path + depth);
    return id;
}

// A defender's node is decided by its first reply that escapes, and most
// first replies do: the leaves below a later reply are likely not needed,
// the more so the later it comes. An attacker's node needs every child
// unless one mates, which is the rarer case. So the workers take the
// leaves by how many replies come before them on their way down, the
// one-thread order among equals: the likely needed leaves of every root
// move come before the doubtful ones of any. (Taking the leaves below the
// next reply as soon as a reply is found to lose searched more: m 5 -j15
// on the five-move problem, 226 M nodes against 193 M.)
void SplitTree::ready() {
    decided = std::make_unique<std::atomic<bool>[]>(nodes.size());
    for (size_t k = 0; k < nodes.size(); k++) decided[k] = false;
    std::vector<uint32_t> ordinal(nodes.size(), 0), children(nodes.size(), 0);
    for (size_t k = 0; k < nodes.size(); k++)
        if (nodes[k].parent >= 0) ordinal[k] = children[size_t(nodes[k].parent)]++;
    std::vector<uint32_t> passed(tasklist.size(), 0);
    for (size_t k = 0; k < tasklist.size(); k++) {
        for (uint32_t n = tasklist[k].node; nodes[n].parent >= 0; n = uint32_t(nodes[n].parent))
            if (nodes[size_t(nodes[n].parent)].side == Side::DEFEND) passed[k] += ordinal[n];
    }
    order.resize(tasklist.size());
    for (size_t k = 0; k < tasklist.size(); k++) order[k] = uint32_t(k);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return passed[x] < passed[y]; });
}

size_t SplitTree::take() {
    for (size_t at; (at = next.fetch_add(1)) < order.size();)
        if (!cancelled(tasklist[order[at]].node)) return order[at];  // else skipped: nobody waits for it
    return NOTASK;
}

void SplitTree::close() { next = order.size(); }

bool SplitTree::cancelled(uint32_t node) const {
    for (int p = nodes[node].parent; p >= 0; p = nodes[size_t(p)].parent)
        if (decided[size_t(p)].load()) return true;
    return false;
}

bool SplitTree::below(uint32_t ancestor, uint32_t node) const {
    for (int p = nodes[node].parent; p >= 0; p = nodes[size_t(p)].parent)
        if (uint32_t(p) == ancestor) return true;
    return false;
}

void SplitTree::settle(size_t task, int result, std::vector<uint32_t> &decidednow) {
    uint32_t node = tasklist[task].node;
    for (;;) {
        if (decided[node].load()) return;
        nodes[node].result = result;
        decided[node].store(true);
        decidednow.push_back(node);
        const int p = nodes[node].parent;
        if (p < 0 || decided[size_t(p)].load()) return;
        SplitNode &up = nodes[size_t(p)];
        const bool decides = up.side == Side::ATTACK ? result == up.code : result != up.code;
        if (decides) {
            result = up.side == Side::ATTACK ? up.code : RES_NONE;
        } else {
            if (--up.pending > 0) return;
            result = up.side == Side::ATTACK ? RES_NONE : up.code;
        }
        node = uint32_t(p);
    }
}
