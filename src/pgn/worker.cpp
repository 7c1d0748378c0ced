// The workers' life (a piece from its queue, checked into records, handed
// back, the next piece), the pool on the merging thread, and the merge of
// the records.
#include "pgn/worker.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "pgn/bell.h"
#include "pgn/consumers.h"
#include "pgn/game.h"
#include "pgn/gamechecker.h"
#include "pgn/piececollection.h"
#include "pgn/progress.h"
#include "pgn/reader.h"
#include "pgn/ring.h"
#include "pgn/verbose.h"
#include "position/position.h"
#include "report/replay.h"
#include "report/report.h"
#include "report/stop.h"

namespace {

// The records a worker adds to its captured output.
constexpr uint8_t PIECE_GAME = CAPTURE_USER;     // GameFigures after a game
constexpr uint8_t PIECE_END = CAPTURE_USER + 1;  // PieceEnd at the end

struct GameFigures {
    uint64_t line, bytes, totalmoves, legalmoves, maxmoves, maxlegal;
};

struct PieceEnd {
    uint64_t confirmed;
    PgnTotals totals;
    PgnStats stats;
    // The position the piece's games left, which the command loop goes on
    // from when the piece is the last one merged; none when no game of the
    // piece set one up (each failed before its set-up), so that the merger
    // keeps the one of the games before.
    uint64_t moved;
    Position final;
};

constexpr uint32_t POOLMAX = 256;

// What a worker is told of a piece.
struct Job {
    uint64_t start, line, end, endline, need;
};

// Pieces a worker holds at once: the one it checks and the next, so that
// it never waits for the merger between two.
constexpr uint32_t QUEUE = 2;

// A piece given to a worker, and what it made of it.
struct Slot {
    Piece *piece;
    Job job;
    CaptureBuffer records;
    std::atomic<bool> abandoned;  // the merger wants it no more: stop soon
    bool failed;                  // the check threw: the piece is unconfirmed
};

}  // namespace

// The counters given, taken and popped only grow; slot k of a worker is
// slots[k % QUEUE]. The merger gives slots and pops them once taken; the
// worker takes them in order. All under the pool's lock.
struct Worker {
    WorkerPool *pool;
    std::thread thread;
    bool live;
    bool quit;
    uint64_t given, taken, popped;
    Slot slots[QUEUE];
    std::condition_variable work;  // the merger gave a slot or asks it to quit
};

struct WorkerPool {
    std::mutex lock;
    std::condition_variable finished;  // a worker took a slot
    Worker workers[POOLMAX];
    uint32_t size;
    const PieceRing *ring;
    const char *path;
    uint32_t verbose;
    bool collecting;       // the collection report is kept: record what it is told
    bool closes;           // ... and close the games between a piece's first and last
    uint64_t throwsafter;  // for the tests: a worker throws on each piece after this many
    Bell *bell;            // rung after each piece
};

namespace {

// The worker's source: the ring from the piece's start to the end of what
// the cut's check needs. A scan that wants more has run past the cut: the
// source fails (its report goes unprinted) and the piece is unconfirmed.
class PieceSource final : public PgnSource {
public:
    explicit PieceSource(const PieceRing *ring) : ring(ring) {}
    void start(const Job &job) {
        pos = job.start;
        need = job.need;
        ranout = false;
    }
    long read(char *buffer, size_t n) override {
        if (pos >= need) {
            ranout = true;
            return -1;
        }
        const size_t m = need - pos < n ? size_t(need - pos) : n;
        ringcopy(ring, pos, buffer, m);
        pos += m;
        return long(m);
    }
    bool ranout = false;

private:
    const PieceRing *ring;
    uint64_t pos = 0, need = 0;
};

// One piece in the worker: its records, ended by the piece's end record.
// An abandoned piece or a stop ends it early, unconfirmed.
void checkpiece(const WorkerPool &pool, GameChecker &c, PieceSource &source, Slot &slot) {
    PgnReader &rd = c.reader;
    const Job &job = slot.job;
    CaptureBuffer *records = &slot.records;
    records->size = 0;
    MessageSink &sink = *rd.sink;
    sink.capture = records;
    source.start(job);
    c.stats = PgnStats{};
    c.totals = PgnTotals{};
    const uint32_t verbose = pool.verbose;
    const bool figures = (verbose & (VERBOSE_LEGAL | VERBOSE_PROGRESS)) != 0;
    int confirmed = 0;
    // Every set-up gives a full-move number of 1 or more: one of 0 marks a
    // position no game of this piece has set up, even when a game ends on
    // the very position the worker had.
    c.pos.movenum = 0;
    const Position before = c.pos;
    PgnConsumers consumers(c.stats, verbose, sink);
    PieceCollectionEvents collection(sink);
    if (pool.collecting) {
        consumers.list.add(&collection);
        collection.begin(c, pool.closes);
    }
    PgnEventList &events = consumers.list;
    if (pgnrestart(rd, job.start, job.line) == 0) {
        for (;;) {
            if (stoprequested || slot.abandoned.load(std::memory_order_relaxed)) break;
            if (pool.collecting) collection.call();
            const int rc = pgngame(c, verbose, events);
            if (pool.collecting) collection.done(rc, c.totals.games + 1);
            if (rc == 0) {
                c.totals.games++;
                if (figures) {
                    const GameFigures g{rd.line, rd.bytes, c.totals.totalmoves,
                                        c.totals.legalmoves, c.totals.maxmoves, c.totals.maxlegal};
                    captureadd(*records, PIECE_GAME, &g, sizeof g);
                }
            } else if (rc != 100) {
                break;
            }
            if (pgnnextgameat(rd, job.end, job.endline, ringspan(pool.ring, rd.bytes - 1))) {
                confirmed = 1;
                break;
            }
            if (rd.line >= job.endline) break;
        }
    }
    if (pool.collecting) collection.end();
    // An unconfirmed piece is scanned again by the merger: only the end goes.
    if (!confirmed || source.ranout) records->size = 0;
    PieceEnd end;
    end.confirmed = uint64_t(confirmed && !source.ranout);
    end.totals = c.totals;
    end.stats = c.stats;
    end.moved = uint64_t(memcmp(&before, &c.pos, sizeof c.pos) != 0);
    end.final = c.pos;
    captureadd(*records, PIECE_END, &end, sizeof end);
    sink.capture = nullptr;
}

// A worker thread: its own checker (reader, position, totals) and message
// sink, fed pieces until it is told to quit.
void runworker(Worker *w) {
    WorkerPool &pool = *w->pool;
    uint64_t pieces = 0;
    PieceSource source(pool.ring);
    MessageSink sink{};
    GameChecker checker;
    checker.reader.sink = &sink;
    pgnreset(checker.reader, nullptr, pool.path);
    checker.reader.source = &source;
    std::unique_lock<std::mutex> held(pool.lock);
    for (;;) {
        w->work.wait(held, [w] { return w->quit || w->taken < w->given; });
        if (w->taken == w->given) break;
        Slot &slot = w->slots[w->taken % QUEUE];
        held.unlock();
        slot.failed = false;
        try {
            if (pool.throwsafter > 0 && pieces++ >= pool.throwsafter) throw std::runtime_error("made to fail");
            checkpiece(pool, checker, source, slot);
        } catch (...) {
            // Whatever the check threw, the merger checks the piece itself.
            sink.capture = nullptr;
            slot.failed = true;
        }
        held.lock();
        w->taken++;
        pool.finished.notify_all();
        pool.bell->ring();
    }
    held.unlock();
}

// Starts the worker of place k: true when it runs.
bool spawn(WorkerPool &pool, Worker &w) {
    w.pool = &pool;
    w.quit = false;
    w.given = w.taken = w.popped = 0;
    try {
        w.thread = std::thread(runworker, &w);
    } catch (...) {
        return false;
    }
    w.live = true;
    return true;
}

// The slot popped next is done: its records go to its piece (none for a
// failed or abandoned one, which leaves it unconfirmed). Under the lock.
void popslot(Worker &w) {
    Slot &slot = w.slots[w.popped % QUEUE];
    Piece *p = slot.piece;
    if (slot.abandoned.load(std::memory_order_relaxed)) {
        free(slot.records.data);
    } else {
        if (slot.failed) {
            free(slot.records.data);
            slot.records = CaptureBuffer{};
        }
        p->records = slot.records;
        p->done = 1;
        p->worker = -1;
    }
    slot.records = CaptureBuffer{};
    slot.piece = nullptr;
    w.popped++;
}

// The maxima of the piece replace the file's when larger: the first
// occurrence counts, as in the single scan.
PgnTotals addtotals(PgnTotals t, const PgnTotals &p) {
    const uint64_t before = t.games;
    if (p.maxmoves > t.maxmoves) {
        t.maxmoves = p.maxmoves;
        t.maxmovesgame = before + p.maxmovesgame;
        t.maxmovesline = p.maxmovesline;
    }
    if (p.maxlegal > t.maxlegal) {
        t.maxlegal = p.maxlegal;
        t.maxlegalmove = p.maxlegalmove;
        t.maxlegalgame = before + p.maxlegalgame;
        t.maxlegalline = p.maxlegalline;
    }
    t.games += p.games;
    t.totalmoves += p.totalmoves;
    t.legalmoves += p.legalmoves;
    t.positions += p.positions;
    return t;
}

PgnStats addstats(PgnStats s, const PgnStats &p) {
    static_assert(sizeof(PgnStats) % sizeof(uint64_t) == 0, "the statistics are counters only");
    uint64_t to[sizeof(PgnStats) / sizeof(uint64_t)];
    uint64_t from[sizeof(PgnStats) / sizeof(uint64_t)];
    memcpy(to, &s, sizeof s);
    memcpy(from, &p, sizeof p);
    for (size_t i = 0; i < sizeof(PgnStats) / sizeof(uint64_t); i++) to[i] += from[i];
    memcpy(&s, to, sizeof s);
    return s;
}

}  // namespace

WorkerPool *poolopen(uint32_t size, const PieceRing *ring, const char *path, uint32_t verbose, bool collecting,
                     bool closes, Bell *bell) {
    WorkerPool *made = new (std::nothrow) WorkerPool();
    if (made == nullptr) return nullptr;
    WorkerPool &pool = *made;
    pool.size = size < POOLMAX ? size : POOLMAX;
    pool.ring = ring;
    pool.path = path;
    pool.verbose = verbose;
    pool.collecting = collecting;
    pool.closes = closes;
    // The tests' way to make the workers fail.
    const char *throws = getenv("CHESSCHECK_WORKER_THROWS");
    pool.throwsafter = throws != nullptr ? strtoull(throws, nullptr, 10) : 0;
    pool.bell = bell;
    return made;
}

bool poolroom(WorkerPool &pool) {
    std::lock_guard<std::mutex> held(pool.lock);
    for (uint32_t k = 0; k < pool.size; k++)
        if (!pool.workers[k].live || pool.workers[k].given - pool.workers[k].popped < QUEUE) return true;
    return false;
}

int poolgive(WorkerPool &pool, Piece *p) {
    p->worker = -1;
    std::lock_guard<std::mutex> held(pool.lock);
    // An idle worker first, then a new one, then one with a piece to go.
    for (int pass = 0; pass < 3; pass++) {
        for (uint32_t k = 0; k < pool.size; k++) {
            Worker &w = pool.workers[k];
            const uint64_t holds = w.given - w.popped;
            const bool fits = pass == 0   ? w.live && holds == 0
                              : pass == 1 ? !w.live
                                          : w.live && holds < QUEUE;
            if (!fits || (!w.live && !spawn(pool, w))) continue;
            Slot &slot = w.slots[w.given % QUEUE];
            slot.piece = p;
            slot.job = Job{p->start, p->line, p->end, p->endline, p->need};
            slot.records = CaptureBuffer{};
            slot.abandoned.store(false, std::memory_order_relaxed);
            slot.failed = false;
            w.given++;
            w.work.notify_one();
            p->worker = int(k);
            return 0;
        }
    }
    p->done = 1;
    return -1;
}

void pooltake(WorkerPool &pool) {
    std::lock_guard<std::mutex> held(pool.lock);
    for (uint32_t k = 0; k < pool.size; k++) {
        Worker &w = pool.workers[k];
        while (w.popped < w.taken) popslot(w);
    }
}

void poolcancel(WorkerPool &pool, Piece *p) {
    if (p->worker < 0 || p->done) return;
    Worker &w = pool.workers[p->worker];
    std::unique_lock<std::mutex> held(pool.lock);
    // The piece is its worker's oldest: pieces are given and merged in order.
    for (uint64_t k = w.popped; k < w.given; k++) {
        Slot &slot = w.slots[k % QUEUE];
        if (slot.piece == p) slot.abandoned.store(true, std::memory_order_relaxed);
    }
    while (w.popped < w.given && w.slots[w.popped % QUEUE].piece != p) {
        pool.finished.wait(held, [&w] { return w.popped < w.taken; });
        popslot(w);
    }
    pool.finished.wait(held, [&w] { return w.popped < w.taken; });
    popslot(w);
    p->worker = -1;
}

void poolclose(WorkerPool *made) {
    if (made == nullptr) return;
    WorkerPool &pool = *made;
    for (uint32_t k = 0; k < pool.size; k++) {
        Worker &w = pool.workers[k];
        if (!w.live) continue;
        {
            std::lock_guard<std::mutex> held(pool.lock);
            for (uint64_t i = w.taken; i < w.given; i++) w.slots[i % QUEUE].abandoned.store(true);
            w.quit = true;
            w.work.notify_one();
        }
        w.thread.join();
        std::lock_guard<std::mutex> held(pool.lock);
        while (w.popped < w.taken) popslot(w);
        w.live = false;
    }
    delete made;
}

bool piececonfirmed(const Piece *p) {
    // The piece's end is its last record: no walk through the others, which
    // the merge reads once already.
    if (p->records.size == 0) return false;
    size_t at = p->records.last;
    CaptureRecord r{};
    if (capturenext(p->records.data, p->records.size, &at, &r) != 1 || at != p->records.size) return false;
    if (r.kind != PIECE_END || r.size != sizeof(PieceEnd)) return false;
    PieceEnd end;
    memcpy(&end.confirmed, r.data, sizeof end.confirmed);
    return end.confirmed != 0;
}

void mergepiece(GameChecker &c, const Piece *p, uint32_t verbose, const MergeSource &source) {
    const PgnTotals before = c.totals;
    uint64_t games = before.games;
    size_t at = 0;
    CaptureRecord r{};
    while (capturenext(p->records.data, p->records.size, &at, &r) == 1) {
        if (r.kind < CAPTURE_USER) {
            capturereplay(*source.sink, r, before.games);
        } else if (source.collecting && piececollectionreplay(*source.piece, r, before.games)) {
            continue;  // handed to the collection report
        } else if (r.kind == PIECE_GAME && r.size == sizeof(GameFigures)) {
            games++;
            if (!progressdue(verbose, games)) continue;
            GameFigures g;
            memcpy(&g, r.data, sizeof g);
            const double done = source.plain ? double(g.bytes) : double(ringrawpos(source.ring, g.bytes));
            printprogress(verbose, ProgressFigures{games, g.line, g.bytes, before.totalmoves + g.totalmoves,
                                                   before.legalmoves + g.legalmoves,
                                                   g.maxmoves > before.maxmoves ? g.maxmoves : before.maxmoves,
                                                   g.maxlegal > before.maxlegal ? g.maxlegal : before.maxlegal,
                                                   source.sizeknown, source.size, done});
        } else if (r.kind == PIECE_END && r.size == sizeof(PieceEnd)) {
            PieceEnd end;
            memcpy(&end, r.data, sizeof end);
            c.totals = addtotals(c.totals, end.totals);
            c.stats = addstats(c.stats, end.stats);
            if (end.moved) c.pos = end.final;
            if (source.collecting) piececollectionmerged(*source.piece, c.totals);
        }
    }
}
