// The parallel mate search: worker threads search the leaves of the split
// tree (search/splittree.h) in the order it gives them, and the calling
// thread walks the root moves in their order, settles the results the
// workers post, and tells the workers whose leaf lies below a decided node
// to abandon it.
#include "search/splitmate.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "moves/moves.h"
#include "search/observer.h"
#include "search/splittree.h"

namespace {

// The longest await sleeps without a post before it shows progress and checks for a stop again.
constexpr auto WAITSLICE = std::chrono::milliseconds(20);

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
    // The context keeps the addresses of events and quit, and the thread a pointer to the whole
    // object, so a Worker must not move once made; MateSplit holds each through a unique_ptr.
    Worker(TranspositionTable &own, SharedMateTable &table) : ctx(events, own), probe(table) {
        ctx.stop = &neverstop;
        ctx.abandon = &quit;
    }
    WorkerEvents events;
    SearchContext ctx;
    SharedProbe probe;
    std::atomic<bool> quit{false};
    // The task the worker is on, by which await picks the workers to interrupt; NOTASK before the
    // first and after the last.
    std::atomic<size_t> current{NOTASK};
    std::thread thread;
};

struct Posted {
    size_t task;
    int result;
};

// The order of calls is expand on tree, then start, await for the root moves' nodes, and finish.
// If an exception leaves in between, the destructor still stops and joins the threads, which use
// this object's members.
class MateSplit {
public:
    MateSplit(const Position &root) : root(root) {}
    ~MateSplit() { stopall(); }

    SplitTree tree;
    void start(SearchContext &ctx, MateTables &tables, unsigned threads);
    // Waits until node is decided, showing progress; its result.
    int await(SearchContext &ctx, uint32_t node);
    // Joins the workers and adds their counts to ctx.
    void finish(SearchContext &ctx);

private:
    Position root;
    std::vector<std::unique_ptr<Worker>> workers;
    MateTables *tables = nullptr;
    std::atomic<bool> abandoned{false};
    std::mutex lock;
    std::condition_variable posted;
    std::vector<Posted> results;  // under lock
    std::exception_ptr failure;   // under lock
    std::vector<uint32_t> decidednow;
    // The node total up to which progress points have been told. It outlives a single await, so
    // the next root move doesn't repeat points.
    uint64_t shown = 0;
    uint32_t fullsshown = 0;

    void work(Worker &me);
    void post(size_t task, int result);
    void stopall();
};

// ready must run before a thread exists, since take reads the order it builds. There are never
// more workers than tasks; a root without legal moves has no tasks and starts no thread.
void MateSplit::start(SearchContext &ctx, MateTables &tables, unsigned threads) {
    tree.ready();
    const size_t n = threads < tree.tasks() ? threads : tree.tasks();
    this->tables = &tables;
    for (size_t w = 0; w < n; w++) workers.push_back(std::make_unique<Worker>(*ctx.table, tables.shared()));
    for (auto &w : workers) {
        w->ctx.clock = ctx.clock;
        Worker *me = w.get();
        w->thread = std::thread([this, me] { work(*me); });
    }
}

// Workers don't touch the tree's results: they queue theirs here and await settles them. One
// notify is enough, as the calling thread is the sole waiter.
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
        for (size_t k; (k = tree.take()) != NOTASK;) {
            const SplitTask &t = tree.task(k);
            // The order matters: current is stored, quit cleared, and after that abandoned and
            // cancelled are read. await goes the other way: it marks nodes decided, then reads
            // current, then sets quit. So if the clearing wipes out a quit meant for this leaf, or
            // await still saw the old current, the decided node is already visible to cancelled
            // and the leaf is skipped.
            me.current.store(k);
            me.quit.store(false);
            for (;;) {
                if (abandoned.load()) return;
                if (tree.cancelled(t.node)) break;
                try {
                    // The positions above the leaf are on its path, as
                    // the one-thread search has them marked.
                    for (uint32_t p = 0; p < t.plies; p++) {
                        // Taken before the move is made, so the leaf's own hash is left out: with
                        // plies 3, above holds the root, the position after the root move and the
                        // one after the first reply. The root move and at most MAXSPLIT plies fit
                        // the array.
                        above[p] = pos.hash;
                        MoveList list;
                        // The path holds list indexes, not moves, so the list has to be generated
                        // again at each ply, in the same order as when the tree was expanded.
                        genmoves(pos, list);
                        makemove(pos, list.move[tree.move(t, p)]);
                    }
                    me.probe.resetpath(above, t.plies);
                    const SplitNode &leaf = tree.node(t.node);
                    const int r = leaf.side == Side::ATTACK ? mateattack(me.ctx, me.probe, pos, leaf.a)
                                                            : matedefend(me.ctx, me.probe, pos, leaf.a);
                    // Back to the root, where the next task's path begins.
                    for (uint32_t p = 0; p < t.plies; p++) unmakemove(pos);
                    post(k, r);
                    break;
                } catch (const SearchStopped &) {
                    // Told to abandon it, or told too late about the leaf
                    // before (then it is searched again). Its unfinished
                    // nodes wrote nothing and marked nothing.
                    pos = root;
                    me.quit.store(false);
                }
            }
        }
    } catch (...) {
        // Any other exception is kept for the calling thread, where await or finish rethrows it.
        // abandoned stops the other workers before their next leaf; one in the middle of a leaf
        // runs on until stopall sets its quit.
        std::lock_guard<std::mutex> hold(lock);
        failure = std::current_exception();
        abandoned = true;
        posted.notify_one();
    }
    me.current.store(NOTASK);
}

// Results of any root move are settled while waiting for this one, so a later root move's node may
// be decided already, and its call then returns without waiting.
int MateSplit::await(SearchContext &ctx, uint32_t node) {
    std::unique_lock<std::mutex> hold(lock);
    while (!tree.isdecided(node)) {
        if (failure) std::rethrow_exception(failure);
        // A post made while the lock was free is found by the test for empty, not slept through. A
        // timeout or a spurious wakeup gives an empty batch and just leads on to the progress.
        if (results.empty()) posted.wait_for(hold, WAITSLICE);
        std::vector<Posted> batch;
        batch.swap(results);
        // Settling, observer calls and stopcheck run without the lock, so workers can post
        // meanwhile. The tree needs no lock here, as this thread alone changes it.
        hold.unlock();
        for (const Posted &r : batch) {
            decidednow.clear();
            tree.settle(r.task, r.result, decidednow);
            for (auto &w : workers) {
                const size_t c = w->current.load();
                if (c == NOTASK) continue;
                // below is strict: a worker whose own leaf was just decided isn't told to quit,
                // only those under a decided node.
                for (uint32_t d : decidednow)
                    if (tree.below(d, tree.task(c).node)) w->quit.store(true);
            }
        }
        // The workers' counts reach ctx only in finish, so adding their published counts here
        // counts no node twice.
        uint64_t total = ctx.counts.nnodes;
        uint32_t fulls = 0;
        for (auto &w : workers) {
            total += w->events.nodes.load(std::memory_order_relaxed);
            fulls += w->events.fulls.load(std::memory_order_relaxed);
        }
        for (; fullsshown < fulls; fullsshown++) ctx.observer->tablefull(ctx);
        if (shown < ctx.counts.nnodes) shown = ctx.counts.nnodes;
        // With P for PROGRESSNODES, shown at 2.5 P and total at 4.2 P, the points 3 P and 4 P are
        // told, and shown becomes 4.2 P.
        for (uint64_t at = (shown / PROGRESSNODES + 1) * PROGRESSNODES; at <= total; at += PROGRESSNODES)
            ctx.observer->progress(ctx, at);
        if (total > shown) shown = total;
        // A stop leaves by exception from here, with the lock released; the destructor then ends
        // the workers.
        stopcheck(ctx);
        hold.lock();
    }
    return tree.node(node).result;
}

// abandoned is set before the quit flags: a worker that clears its quit afterwards reads abandoned
// next and returns. A second call, from the destructor after finish, finds no thread left to join.
void MateSplit::stopall() {
    abandoned = true;
    for (auto &w : workers) w->quit = true;
    for (auto &w : workers)
        if (w->thread.joinable()) w->thread.join();
}

void MateSplit::finish(SearchContext &ctx) {
    tree.close();
    stopall();
    // Read without the lock, as the workers are joined. A worker can fail after the last await,
    // and that failure surfaces here.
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
    // With no entry to be had, the event is reported and slot 0 is taken over instead, so the
    // caller still gets a valid index for its final store.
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
    // The text is made here, while the move is still to be made on pos; the body below runs with
    // it made, and copies the text.
    const auto pick = [&](uint32_t i) {
        movetext(pos, list, i, text, 1);
        return true;
    };
    forlegalmoves<MoveOrder::FIRST_TO_LAST>(pos, list, pick, [&](uint32_t i) {
        path[0] = uint16_t(i);
        // The depth is chosen for each root move by itself, so one with few replies is split
        // deeper than one with many.
        RootLine line{i, split.tree.expand(pos, -1, after, a, 0, splitdepth(pos, after, a), path, 1), {}};
        memcpy(line.text, text, MOVETEXTSIZE);
        lines.push_back(line);
        return WALK_NEXT;
    });
    return lines;
}

// The record goes to the observer twice, first with no verdict as the wait begins, then with the
// verdict filled in by the caller.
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
    // All root moves are expanded before start, because the tree's nodes must not grow once
    // workers read them.
    const std::vector<RootLine> lines = rootlines(split, pos, Side::DEFEND, n);
    split.start(ctx, tables, threads);
    MateResult out{0, -1, 0, 0, RES_NONE};
    for (const RootLine &line : lines) {
        out.legal++;
        RootMove m = rootrecord(RootKind::MATE, out.legal, line, root.moves);
        ctx.observer->rootmove(ctx, m);
        // A win doesn't end the loop: all root moves are awaited, count is the number that mate,
        // and move ends as the last of them.
        const int r = split.await(ctx, line.node);
        m.verdict = mateverdict(r, win, lost);
        if (r == win) {
            out.count++;
            out.rootres = win;
            out.move = int(line.index);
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
    // The side to move defends here, so its root move uses up one of the n: with n 3, the
    // attacker's nodes after it get a = 2.
    const std::vector<RootLine> lines = rootlines(split, pos, Side::ATTACK, n - 1);
    split.start(ctx, tables, threads);
    MateResult out{1, -1, 0, 0, mated};
    for (const RootLine &line : lines) {
        out.legal++;
        RootMove m = rootrecord(RootKind::AVOID, out.legal, line, root.moves);
        ctx.observer->rootmove(ctx, m);
        // Any result but mated counts as an escape, and a single one turns the whole answer to 0.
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
    // Without a legal move the loop never ran and out still says mated, which holds only in check;
    // otherwise it is stalemate.
    if (out.legal == 0 && !incheck(pos, defender)) {
        out.result = 0;
        out.rootres = RES_STALEMATE;
    }
    hashstore(*ctx.table, rootslot, pos.hash, out.rootres, n, 1);
    return out;
}
