// The parallel mate search. The tree below each root move is expanded a few
// plies into nodes: an attacking node is decided by the first child that
// mates, a defending one by the first that escapes, each by all children
// otherwise, as mateattack and matedefend decide. Its leaves are the tasks,
// numbered in the one-thread search's order and taken by the workers in
// the order of orderleaves. Only the calling thread changes the nodes: it settles the
// results the workers post, marks what they decide and tells the workers
// whose leaf lies below a decided node to abandon it.
#include "search/splitmate.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "moves/moves.h"
#include "search/observer.h"

namespace {

// Below each root move the tree is expanded as deep as its leaves stay
// within LEAFBUDGET (MAXSPLIT plies at most, 2 at least): two plies of forty
// moves a side, three or four below a check. Enough leaves that a hard root
// move is shared by every worker, few enough that the nodes are made in
// milliseconds.
constexpr int MINSPLIT = 2;
constexpr int MAXSPLIT = 6;
constexpr uint64_t LEAFBUDGET = 4096;
constexpr auto WAITSLICE = std::chrono::milliseconds(20);
constexpr size_t NOTASK = ~size_t(0);

int matedcode(int colour) { return RES_WHITEMATED + colour; }

enum class Side : uint8_t { ATTACK, DEFEND };

struct Node {
    int parent;    // -1 for the position after a root move
    Side side;     // who is to move
    uint32_t a;    // as mateattack's or matedefend's argument
    int code;      // ATTACK: the result that mates; DEFEND: the defender mated
    uint32_t pending = 0;  // children without a result (interior nodes)
    int result = RES_NONE;
};

struct Task {
    uint32_t node;
    uint32_t path;  // offset of its move indexes in paths
    uint32_t plies;
};

// Never set: workers hear a stop through their own flag.
const std::atomic<int> neverstop{0};

// A worker's observer: its node count at each progress point and the
// table-full events, published for the merging thread.
class WorkerEvents final : public SearchObserver {
public:
    std::atomic<uint64_t> nodes{0};
    std::atomic<uint32_t> fulls{0};
    void progress(const SearchContext &, uint64_t n) override { nodes.store(n, std::memory_order_relaxed); }
    void tablefull(const SearchContext &) override { fulls.fetch_add(1, std::memory_order_relaxed); }
};

// The context's own table is the caller's, which a worker never probes:
// its search goes through probe, to the shared table.
struct Worker {
    Worker(TranspositionTable &own, SharedMateTable &table) : ctx(events, own), probe(table) {
        ctx.stop = &neverstop;
        ctx.abandon = &quit;
    }
    WorkerEvents events;
    SearchContext ctx;
    SharedProbe probe;
    std::atomic<bool> quit{false};
    std::atomic<size_t> current{NOTASK};
    std::thread thread;
};

struct Posted {
    size_t task;
    int result;
};

class MateSplit {
public:
    MateSplit(const Position &root) : root(root) {}
    ~MateSplit() { stopall(); }

    // The node after a root move (made on pos) and its expansion; its id.
    uint32_t expand(Position &pos, int parent, Side side, uint32_t a, int ply, int limit, uint16_t *path, int depth);
    void start(SearchContext &ctx, MateTables &tables, unsigned threads);
    // Waits until node is decided, showing progress; its result.
    int await(SearchContext &ctx, uint32_t node);
    // Joins the workers and adds their counts to ctx.
    void finish(SearchContext &ctx);

private:
    Position root;
    std::vector<Node> nodes;
    std::unique_ptr<std::atomic<bool>[]> decided;
    std::vector<uint16_t> paths;
    std::vector<Task> tasks;
    std::vector<uint32_t> order;  // the tasks in the order workers take them
    std::vector<std::unique_ptr<Worker>> workers;
    MateTables *tables = nullptr;
    std::atomic<size_t> next{0};
    std::atomic<bool> abandoned{false};
    std::mutex lock;
    std::condition_variable posted;
    std::vector<Posted> results;  // under lock
    std::exception_ptr failure;   // under lock
    uint64_t shown = 0;
    uint32_t fullsshown = 0;

    bool cancelled(uint32_t node) const;
    void orderleaves();
    bool below(uint32_t ancestor, uint32_t node) const;
    void settle(uint32_t node, int result);
    void work(Worker &me);
    void post(size_t task, int result);
    void stopall();
};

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

// The deepest split within the budget.
int splitdepth(Position &pos, Side side, uint32_t a) {
    int plies = MINSPLIT;
    while (plies < MAXSPLIT && leafcount(pos, side, a, plies + 1) <= LEAFBUDGET) plies++;
    return plies;
}

uint32_t MateSplit::expand(Position &pos, int parent, Side side, uint32_t a, int ply, int limit, uint16_t *path,
                           int depth) {
    const uint32_t id = uint32_t(nodes.size());
    const int mover = pos.blackmove;
    nodes.push_back(Node{parent, side, a, side == Side::ATTACK ? matedcode(mover ^ 1) : matedcode(mover)});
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
    tasks.push_back(Task{id, uint32_t(paths.size()), uint32_t(depth)});
    paths.insert(paths.end(), path, path + depth);
    return id;
}

// A defender's node is decided by its first reply that escapes, and most
// first replies do: the leaves below a later reply are likely not needed,
// the more so the later it comes. An attacker's node needs every child
// unless one mates, which is the rarer case. So the workers take the
// leaves by how many replies are passed over on their way down, the
// one-thread order among equals: the likely needed leaves of every root
// move come before the doubtful ones of any.
void MateSplit::orderleaves() {
    std::vector<uint32_t> ordinal(nodes.size(), 0);
    std::vector<uint32_t> children(nodes.size(), 0);
    for (size_t k = 0; k < nodes.size(); k++)
        if (nodes[k].parent >= 0) ordinal[k] = children[size_t(nodes[k].parent)]++;
    std::vector<uint32_t> passed(tasks.size(), 0);
    for (size_t k = 0; k < tasks.size(); k++) {
        for (uint32_t n = tasks[k].node; nodes[n].parent >= 0; n = uint32_t(nodes[n].parent))
            if (nodes[size_t(nodes[n].parent)].side == Side::DEFEND) passed[k] += ordinal[n];
    }
    order.resize(tasks.size());
    for (size_t k = 0; k < tasks.size(); k++) order[k] = uint32_t(k);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return passed[x] < passed[y]; });
}

void MateSplit::start(SearchContext &ctx, MateTables &tables, unsigned threads) {
    orderleaves();
    decided = std::make_unique<std::atomic<bool>[]>(nodes.size());
    for (size_t k = 0; k < nodes.size(); k++) decided[k] = false;
    const size_t n = threads < tasks.size() ? threads : tasks.size();
    this->tables = &tables;
    for (size_t w = 0; w < n; w++) workers.push_back(std::make_unique<Worker>(*ctx.table, tables.shared()));
    for (auto &w : workers) {
        w->ctx.clock = ctx.clock;
        Worker *me = w.get();
        w->thread = std::thread([this, me] { work(*me); });
    }
}

bool MateSplit::cancelled(uint32_t node) const {
    for (int p = nodes[node].parent; p >= 0; p = nodes[size_t(p)].parent)
        if (decided[size_t(p)].load()) return true;
    return false;
}

bool MateSplit::below(uint32_t ancestor, uint32_t node) const {
    for (int p = nodes[node].parent; p >= 0; p = nodes[size_t(p)].parent)
        if (uint32_t(p) == ancestor) return true;
    return false;
}

void MateSplit::post(size_t task, int result) {
    {
        std::lock_guard<std::mutex> hold(lock);
        results.push_back(Posted{task, result});
    }
    posted.notify_one();
}

void MateSplit::work(Worker &me) {
    Position pos = root;
    HashKey above[MAXSPLIT + 1];
    try {
        for (size_t taken; (taken = next.fetch_add(1)) < tasks.size();) {
            const size_t k = order[taken];
            const Task &t = tasks[k];
            if (cancelled(t.node)) continue;  // skipped: nobody waits for it
            me.current.store(k);
            me.quit.store(false);
            for (;;) {
                if (abandoned.load()) return;
                if (cancelled(t.node)) break;
                try {
                    // The positions above the leaf are on its path, as
                    // the one-thread search has them marked.
                    for (uint32_t p = 0; p < t.plies; p++) {
                        above[p] = pos.hash;
                        MoveList list;
                        genmoves(pos, list);
                        makemove(pos, list.move[paths[t.path + p]]);
                    }
                    me.probe.resetpath(above, t.plies);
                    const Node &leaf = nodes[t.node];
                    const int r = leaf.side == Side::ATTACK ? mateattack(me.ctx, me.probe, pos, leaf.a)
                                                            : matedefend(me.ctx, me.probe, pos, leaf.a);
                    for (uint32_t p = 0; p < t.plies; p++) unmakemove(pos);
                    post(k, r);
                    break;
                } catch (const SearchStopped &) {
                    // Told to abandon it, or told too late about the leaf
                    // before (then it is searched again). The nodes it left
                    // wrote nothing.
                    pos = root;
                    me.quit.store(false);
                }
            }
        }
    } catch (...) {
        std::lock_guard<std::mutex> hold(lock);
        failure = std::current_exception();
        abandoned = true;
        posted.notify_one();
    }
    me.current.store(NOTASK);
}

void MateSplit::settle(uint32_t node, int result) {
    for (;;) {
        if (decided[node].load()) return;
        nodes[node].result = result;
        decided[node].store(true);
        for (auto &w : workers) {
            const size_t c = w->current.load();
            if (c != NOTASK && below(node, tasks[c].node)) w->quit.store(true);
        }
        const int p = nodes[node].parent;
        if (p < 0 || decided[size_t(p)].load()) return;
        Node &up = nodes[size_t(p)];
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

int MateSplit::await(SearchContext &ctx, uint32_t node) {
    std::unique_lock<std::mutex> hold(lock);
    while (!decided[node].load()) {
        if (failure) std::rethrow_exception(failure);
        if (results.empty()) posted.wait_for(hold, WAITSLICE);
        std::vector<Posted> batch;
        batch.swap(results);
        hold.unlock();
        for (const Posted &r : batch)
            settle(tasks[r.task].node, r.result);
        uint64_t total = ctx.counts.nnodes;
        uint32_t fulls = 0;
        for (auto &w : workers) {
            total += w->events.nodes.load(std::memory_order_relaxed);
            fulls += w->events.fulls.load(std::memory_order_relaxed);
        }
        for (; fullsshown < fulls; fullsshown++) ctx.observer->tablefull(ctx);
        if (shown < ctx.counts.nnodes) shown = ctx.counts.nnodes;
        for (uint64_t at = (shown / PROGRESSNODES + 1) * PROGRESSNODES; at <= total; at += PROGRESSNODES)
            ctx.observer->progress(ctx, at);
        if (total > shown) shown = total;
        stopcheck(ctx);
        hold.lock();
    }
    return nodes[node].result;
}

void MateSplit::stopall() {
    abandoned = true;
    for (auto &w : workers) w->quit = true;
    for (auto &w : workers)
        if (w->thread.joinable()) w->thread.join();
}

void MateSplit::finish(SearchContext &ctx) {
    next = tasks.size();
    stopall();
    if (failure) std::rethrow_exception(failure);
    for (auto &w : workers) {
        const SearchContext &c = w->ctx;
        ctx.counts.nnodes += c.counts.nnodes, ctx.counts.enodes += c.counts.enodes;
        ctx.probes.nhcheck += c.probes.nhcheck, ctx.probes.newc1 += c.probes.newc1;
        ctx.probes.hitc1 += c.probes.hitc1, ctx.probes.coll1 += c.probes.coll1;
        ctx.cuts.repcut += c.cuts.repcut, ctx.cuts.plycut += c.cuts.plycut, ctx.cuts.rescut += c.cuts.rescut;
        ctx.cuts.deeper += c.cuts.deeper, ctx.cuts.research += c.cuts.research;
        tables->add(w->probe.stats);
    }
}

// What matesearch and avoidmate do first: the root counted, the table
// counters cleared, the root's entry claimed for the path.
uint32_t rootentry(SearchContext &ctx, const Position &pos) {
    countnode(ctx);
    ctx.probes = TableCounts{};
    ctx.cuts = MateCuts{};
    uint32_t found = 0;
    uint32_t slot = hashprobe(*ctx.table, ctx.probes, pos.hash, &found);
    if (slot == BUCKETFIXED) {
        ctx.observer->tablefull(ctx);
        slot = 0;
    }
    hashfix(*ctx.table, slot, pos.hash);
    return slot;
}

struct RootLine {
    uint32_t index;
    uint32_t node;
    char text[MOVETEXTSIZE];
};

// The root moves in their order, each expanded; the side after them.
std::vector<RootLine> rootlines(MateSplit &split, Position &pos, Side after, uint32_t a) {
    std::vector<RootLine> lines;
    MoveList list;
    genmoves(pos, list);
    uint16_t path[MAXHISTORY];
    char text[MOVETEXTSIZE];
    const auto pick = [&](uint32_t i) {
        movetext(pos, list, i, text, 1);
        return true;
    };
    forlegalmoves<MoveOrder::FIRST_TO_LAST>(pos, list, pick, [&](uint32_t i) {
        path[0] = uint16_t(i);
        RootLine line{i, split.expand(pos, -1, after, a, 0, splitdepth(pos, after, a), path, 1), {}};
        memcpy(line.text, text, MOVETEXTSIZE);
        lines.push_back(line);
        return WALK_NEXT;
    });
    return lines;
}

RootMove rootrecord(RootKind kind, int count, const RootLine &line, uint32_t total) {
    RootMove m{};
    m.kind = kind;
    m.verdict = Verdict::NONE;
    m.count = count;
    m.index = line.index;
    m.total = total;
    memcpy(m.text, line.text, MOVETEXTSIZE);
    return m;
}

}  // namespace

MateResult matesearchjobs(SearchContext &ctx, Position &pos, uint32_t n, MateTables &tables, unsigned threads) {
    if (threads <= 1 || n < 2) return matesearch(ctx, pos, n);
    const int win = matedcode(pos.blackmove ^ 1);
    const int lost = matedcode(pos.blackmove);
    const uint32_t rootslot = rootentry(ctx, pos);
    MoveList root;
    genmoves(pos, root);

    MateSplit split(pos);
    const std::vector<RootLine> lines = rootlines(split, pos, Side::DEFEND, n);
    split.start(ctx, tables, threads);
    MateResult out{0, -1, 0, 0, RES_NONE};
    for (const RootLine &line : lines) {
        out.legal++;
        RootMove m = rootrecord(RootKind::MATE, out.legal, line, root.moves);
        ctx.observer->rootmove(ctx, m);
        const int r = split.await(ctx, line.node);
        if (r == win) {
            out.count++;
            out.rootres = win;
            out.move = int(line.index);
            m.verdict = Verdict::MATES;
        } else if (r == lost) {
            m.verdict = Verdict::MATED;
        } else if (r == RES_STALEMATE) {
            m.verdict = Verdict::STALEMATE;
        } else {
            m.verdict = Verdict::NOMATE;
        }
        ctx.observer->rootmove(ctx, m);
    }
    split.finish(ctx);
    hashstore(*ctx.table, rootslot, pos.hash, out.rootres, n);
    out.result = out.rootres == win ? 1 : 0;
    return out;
}

MateResult avoidmatejobs(SearchContext &ctx, Position &pos, uint32_t n, MateTables &tables, unsigned threads) {
    if (threads <= 1 || n < 2) return avoidmate(ctx, pos, n);
    const int defender = pos.blackmove;
    const int mated = matedcode(defender);
    const uint32_t rootslot = rootentry(ctx, pos);
    MoveList root;
    genmoves(pos, root);

    MateSplit split(pos);
    const std::vector<RootLine> lines = rootlines(split, pos, Side::ATTACK, n - 1);
    split.start(ctx, tables, threads);
    MateResult out{1, -1, 0, 0, mated};
    for (const RootLine &line : lines) {
        out.legal++;
        RootMove m = rootrecord(RootKind::AVOID, out.legal, line, root.moves);
        ctx.observer->rootmove(ctx, m);
        if (split.await(ctx, line.node) == mated) {
            m.verdict = Verdict::MATED;
        } else {
            out.count++;
            out.move = int(line.index);
            out.result = 0;
            out.rootres = RES_NONE;
            m.verdict = Verdict::AVOIDS;
        }
        ctx.observer->rootmove(ctx, m);
    }
    split.finish(ctx);
    if (out.legal == 0 && !incheck(pos, defender)) {
        out.result = 0;
        out.rootres = RES_STALEMATE;
    }
    hashstore(*ctx.table, rootslot, pos.hash, out.rootres, n, 1);
    return out;
}
