// The parallel tree count: the subtrees below a walk's split level as
// tasks, taken in the walk's order by worker threads and merged back in
// that order by the walk's own thread. A task is the path of move indexes
// that leads to it from the root; a worker makes the path on its own copy
// of the root, counts with a context of its own, publishes its progress
// points as it goes and its counts at the end. The merging thread, waiting
// for a task, shows the progress points up to where that task has come:
// the points of the one-thread count, in its order, since every task before
// it is merged already.
#include "search/splitcount.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "search/observer.h"

namespace {

struct Task {
    std::atomic<uint64_t> progress{0};  // the task's nodes at its last progress point
    std::atomic<bool> done{false};
    TreeCounts counts{};  // written by the worker before done
};

// A worker's observer: the progress points of its task, published.
class TaskProgress final : public SearchObserver {
public:
    Task *task = nullptr;
    void progress(const SearchContext &, uint64_t nodes) override { task->progress.store(nodes, std::memory_order_relaxed); }
};

// Never set: the workers hear a stop through their abandon flag, which the
// merging thread sets, and never read the signal handler's flag themselves.
const std::atomic<int> neverstop{0};

constexpr auto WAITSLICE = std::chrono::milliseconds(20);

}  // namespace

struct ParallelCount::Shared {
    Position root;
    TranspositionTable *table;  // the walk's, unused by the counts
    int plies = 0, depth = 0;
    std::vector<uint16_t> paths;  // plies indexes a task
    std::vector<Task> tasks;
    size_t awaited = 0;  // the next task the walk takes
    std::atomic<size_t> next{0};
    std::atomic<bool> abandon{false};
    std::mutex lock;
    std::condition_variable finished;  // a task done or a worker failed
    std::exception_ptr failure;        // under lock
    std::vector<std::thread> workers;

    void enumerate(Position &pos, int ply, MoveOrder first, MoveOrder rest, uint16_t *path, uint64_t &skip);
    void work();
};

void ParallelCount::Shared::enumerate(Position &pos, int ply, MoveOrder first, MoveOrder rest, uint16_t *path,
                                      uint64_t &skip) {
    MoveList list;
    genmoves(pos, list);
    const auto body = [&](uint32_t i) {
        path[ply] = uint16_t(i);
        if (ply + 1 < plies) enumerate(pos, ply + 1, first, rest, path, skip);
        else if (skip > 0) skip--;
        else paths.insert(paths.end(), path, path + plies);
        return WALK_NEXT;
    };
    if ((ply == 0 ? first : rest) == MoveOrder::FIRST_TO_LAST) forlegalmoves<MoveOrder::FIRST_TO_LAST>(pos, list, body);
    else forlegalmoves<MoveOrder::LAST_TO_FIRST>(pos, list, body);
}

void ParallelCount::Shared::work() {
    Position pos = root;
    TaskProgress observer;
    SearchContext ctx(observer, *table);
    ctx.stop = &neverstop;
    ctx.abandon = &abandon;
    try {
        for (size_t k; (k = next.fetch_add(1)) < tasks.size();) {
            Task &task = tasks[k];
            observer.task = &task;
            for (int p = 0; p < plies; p++) {
                MoveList list;
                genmoves(pos, list);
                makemove(pos, list.move[paths[k * size_t(plies) + size_t(p)]]);
            }
            ctx.counts = TreeCounts{};
            task.counts = counttree(ctx, pos, depth);
            for (int p = 0; p < plies; p++) unmakemove(pos);
            {
                std::lock_guard<std::mutex> hold(lock);
                task.done.store(true, std::memory_order_release);
            }
            finished.notify_all();
        }
    } catch (const SearchStopped &) {
    } catch (...) {
        std::lock_guard<std::mutex> hold(lock);
        failure = std::current_exception();
        abandon = true;
        finished.notify_all();
    }
}

ParallelCount::ParallelCount(const SearchContext &ctx, const Position &root, unsigned threads, int plies,
                             MoveOrder first, MoveOrder rest, int depth, uint64_t skip)
    : shared(std::make_unique<Shared>()) {
    Shared &s = *shared;
    s.root = root;
    s.table = ctx.table;
    s.plies = plies;
    s.depth = depth;
    uint16_t path[MAXHISTORY];
    s.enumerate(s.root, 0, first, rest, path, skip);
    s.tasks = std::vector<Task>(s.paths.size() / size_t(plies));
    const size_t n = threads < s.tasks.size() ? threads : s.tasks.size();
    s.workers.reserve(n);
    for (size_t w = 0; w < n; w++) s.workers.emplace_back([&s] { s.work(); });
}

ParallelCount::~ParallelCount() {
    shared->abandon = true;
    for (std::thread &t : shared->workers) t.join();
}

namespace {

// The progress points above shown and up to nodes, told; shown moves on.
void showprogress(SearchContext &ctx, uint64_t &shown, uint64_t nodes) {
    for (uint64_t at = (shown / PROGRESSNODES + 1) * PROGRESSNODES; at <= nodes; at += PROGRESSNODES)
        ctx.observer->progress(ctx, at);
    if (nodes > shown) shown = nodes;
}

void addcounts(TreeCounts &to, const TreeCounts &c) {
    to.nnodes += c.nnodes;
    to.enodes += c.enodes;
    to.termnodes += c.termnodes;
    to.illnodes += c.illnodes;
    to.totmoves += c.totmoves;
    to.whitewins += c.whitewins;
    to.blackwins += c.blackwins;
    to.stalew += c.stalew;
    to.staleb += c.staleb;
}

}  // namespace

void ParallelCount::count(SearchContext &ctx, Position &, int depth) {
    Shared &s = *shared;
    if (s.awaited >= s.tasks.size() || depth != s.depth) throw std::logic_error("parallel count out of step with its walk");
    Task &task = s.tasks[s.awaited++];
    const uint64_t base = ctx.counts.nnodes;
    uint64_t shown = base;
    std::unique_lock<std::mutex> hold(s.lock);
    while (!task.done.load(std::memory_order_acquire)) {
        if (s.failure) std::rethrow_exception(s.failure);
        s.finished.wait_for(hold, WAITSLICE);
        hold.unlock();
        showprogress(ctx, shown, base + task.progress.load(std::memory_order_relaxed));
        stopcheck(ctx);
        hold.lock();
    }
    hold.unlock();
    addcounts(ctx.counts, task.counts);
    showprogress(ctx, shown, ctx.counts.nnodes);
}

TreeCounts counttreejobs(SearchContext &ctx, Position &pos, int depth, unsigned threads) {
    if (threads <= 1 || depth < 2) return counttree(ctx, pos, depth);
    // Enough tasks that the last ones are small beside the whole: 400 and
    // more from the start position at two plies, 8,902 at three.
    const int levels = depth >= 7 ? 3 : depth >= 4 ? 2 : 1;
    ParallelCount counter(ctx, pos, threads, levels, MoveOrder::LAST_TO_FIRST, MoveOrder::LAST_TO_FIRST, depth - levels, 0);
    return countsplit(ctx, pos, depth, levels, counter);
}

TreeCounts countnodesjobs(SearchContext &ctx, Position &pos, int split, int depth, uint32_t startnum, unsigned threads) {
    if (threads <= 1 || depth < 0) return countnodes(ctx, pos, split, depth, startnum);
    ParallelCount counter(ctx, pos, threads, split + 1, MoveOrder::LAST_TO_FIRST, MoveOrder::LAST_TO_FIRST, depth,
                          startnum > 0 ? startnum - 1 : 0);
    return countnodes(ctx, pos, split, depth, startnum, &counter);
}

uint32_t dumpmovesjobs(SearchContext &ctx, Position &pos, int level, int depth, unsigned threads) {
    if (threads <= 1 || depth < 0) return dumpmoves(ctx, pos, level, depth);
    ParallelCount counter(ctx, pos, threads, level + 1, MoveOrder::FIRST_TO_LAST, MoveOrder::FIRST_TO_LAST, depth, 0);
    return dumpmoves(ctx, pos, level, depth, &counter);
}
