// The workers' life in the child (a piece from the job pipe, checked into
// records, sent back, the next piece), the pool in the parent, and the
// merge of the records.
#include "pgn/worker.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pgn/consumers.h"
#include "pgn/game.h"
#include "pgn/progress.h"
#include "pgn/reader.h"
#include "pgn/ring.h"
#include "pgn/scanposition.h"
#include "pgn/verbose.h"
#include "position/position.h"
#include "report/replay.h"

namespace {

PgnReader &rd = pgnreader;
PgnTotals &tot = pgntotals;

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
    // piece set one up (each failed before its set-up), so that the parent
    // keeps the one of the games before.
    uint64_t moved;
    Position final;
};

constexpr size_t PIPEREAD = 65536;  // bytes taken from a pipe at a time
constexpr uint32_t POOLMAX = 256;

// What a worker is told of its next piece.
struct Job {
    uint64_t start, line, end, endline, need;
};

// Pieces a worker holds at once: the one it checks and the next, so that
// it never waits for this process between two.
constexpr int QUEUE = 2;

struct Worker {
    pid_t pid;            // 0 when none lives in this place
    int jobs;             // the write end of its job pipe
    int results;          // the read end of its result pipe
    Piece *queue[QUEUE];  // its pieces in the order it takes them
    int queued;
};

struct Pool {
    Worker workers[POOLMAX];
    uint32_t waited[POOLMAX];  // the workers of the descriptors poolwaits gave
    uint32_t size;
    const PieceRing *ring;
    uint32_t verbose;
} pool;

// The worker's source: the ring from the piece's start to the end of what
// the cut's check needs. A scan that wants more has run past the cut: the
// source fails (its report goes unprinted) and the piece is unconfirmed.
const PieceRing *piecering = nullptr;
uint64_t piecepos = 0, pieceneed = 0;
int ranout = 0;

long piecesource(char *buffer, size_t n) {
    if (piecepos >= pieceneed) {
        ranout = 1;
        return -1;
    }
    const size_t m = pieceneed - piecepos < n ? size_t(pieceneed - piecepos) : n;
    memcpy(buffer, ringat(piecering, piecepos), m);
    piecepos += m;
    return long(m);
}

bool writeall(int fd, const void *data, size_t size) {
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool readall(int fd, void *data, size_t size) {
    char *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// One piece in the worker: its records, ended by the piece's end record.
void checkpiece(const Job &job, CaptureBuffer *records) {
    static PieceEnd end;
    records->size = 0;
    piecepos = job.start;
    pieceneed = job.need;
    ranout = 0;
    memset(&pgnstats, 0, sizeof pgnstats);
    tot = PgnTotals{};
    const uint32_t verbose = pool.verbose;
    const bool figures = (verbose & (VERBOSE_LEGAL | VERBOSE_PROGRESS)) != 0;
    int confirmed = 0;
    // Every set-up gives a full-move number of 1 or more: one of 0 marks a
    // position no game of this piece has set up, even when a game ends on
    // the very position the worker had.
    static Position before;
    scanposition.movenum = 0;
    before = scanposition;
    PgnConsumers consumers(pgnstats, verbose);
    PgnEventList &events = consumers.list;
    if (pgnrestart(job.start, job.line) == 0) {
        for (;;) {
            const int rc = pgngame(verbose, events);
            if (rc == 0) {
                tot.games++;
                if (figures) {
                    const GameFigures g{rd.line, rd.bytes, tot.totalmoves,
                                        tot.legalmoves, tot.maxmoves, tot.maxlegal};
                    captureadd(PIECE_GAME, &g, sizeof g);
                }
            } else if (rc != 100) {
                break;
            }
            if (pgnnextgameat(job.end, job.endline, ringat(piecering, rd.bytes - 1))) {
                confirmed = 1;
                break;
            }
            if (rd.line >= job.endline) break;
        }
    }
    // An unconfirmed piece is scanned again by the parent: only the end goes.
    if (!confirmed || ranout) records->size = 0;
    end.confirmed = uint64_t(confirmed && !ranout);
    end.totals = tot;
    end.stats = pgnstats;
    end.moved = uint64_t(memcmp(&before, &scanposition, sizeof scanposition) != 0);
    end.final = scanposition;
    captureadd(PIECE_END, &end, sizeof end);
}

// The child: takes jobs until its job pipe closes. It never returns and
// never flushes the streams it inherited, whose buffers hold the parent's
// output.
[[noreturn]] void runworker(int jobs, int results) {
    static CaptureBuffer records;
    if (capturestart(&records) != 0) _exit(0);
    piecering = pool.ring;
    rd.source = piecesource;
    Job job;
    while (readall(jobs, &job, sizeof job)) {
        checkpiece(job, &records);
        const uint64_t n = records.size;
        if (!writeall(results, &n, sizeof n) || !writeall(results, records.data, records.size)) break;
    }
    _exit(0);
}

// Forks the worker of place k: true when it lives.
bool spawn(uint32_t k) {
    int jobs[2], results[2];
    if (pipe2(jobs, O_CLOEXEC) != 0) return false;
    if (pipe2(results, O_CLOEXEC) != 0) {
        close(jobs[0]);
        close(jobs[1]);
        return false;
    }
    // No flush before the fork: the parent's pending output stays its own,
    // and flushing here would move its flushes away from the single scan's.
    const pid_t pid = fork();
    if (pid == 0) {
        // Ctrl-C is the parent's: it stops the scan there, which ends the workers.
        signal(SIGINT, SIG_IGN);
        close(jobs[1]);
        close(results[0]);
        // The pipes of the workers before this one are theirs and the parent's.
        for (uint32_t i = 0; i < pool.size; i++) {
            if (pool.workers[i].pid == 0) continue;
            close(pool.workers[i].jobs);
            close(pool.workers[i].results);
        }
        runworker(jobs[0], results[1]);
    }
    close(jobs[0]);
    close(results[1]);
    if (pid < 0) {
        close(jobs[1]);
        close(results[0]);
        return false;
    }
    pool.workers[k] = Worker{pid, jobs[1], results[0], {}, 0};
    return true;
}

// Ends a worker; the pieces it held are done, unconfirmed.
void endworker(Worker *w, bool now) {
    for (int i = 0; i < w->queued; i++) {
        w->queue[i]->records.size = 0;
        w->queue[i]->worker = -1;
        w->queue[i]->done = 1;
    }
    w->queued = 0;
    if (w->pid == 0) return;
    close(w->jobs);
    close(w->results);
    // A worker told nothing more ends by itself when its job pipe closes.
    if (now) kill(w->pid, SIGKILL);
    while (waitpid(w->pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    *w = Worker{};
}

// The maxima of the piece replace the file's when larger: the first
// occurrence counts, as in the single scan.
void addtotals(PgnTotals *t, const PgnTotals &p) {
    const uint64_t before = t->games;
    if (p.maxmoves > t->maxmoves) {
        t->maxmoves = p.maxmoves;
        t->maxmovesgame = before + p.maxmovesgame;
        t->maxmovesline = p.maxmovesline;
    }
    if (p.maxlegal > t->maxlegal) {
        t->maxlegal = p.maxlegal;
        t->maxlegalmove = p.maxlegalmove;
        t->maxlegalgame = before + p.maxlegalgame;
        t->maxlegalline = p.maxlegalline;
    }
    t->games += p.games;
    t->totalmoves += p.totalmoves;
    t->legalmoves += p.legalmoves;
    t->positions += p.positions;
}

void addstats(PgnStats *s, const PgnStats &p) {
    static_assert(sizeof(PgnStats) % sizeof(uint64_t) == 0, "the statistics are counters only");
    uint64_t *to = reinterpret_cast<uint64_t *>(s);
    const uint64_t *from = reinterpret_cast<const uint64_t *>(&p);
    for (size_t i = 0; i < sizeof(PgnStats) / sizeof(uint64_t); i++) to[i] += from[i];
}

}  // namespace

void poolopen(uint32_t size, const PieceRing *ring, uint32_t verbose) {
    poolclose();
    pool.size = size < POOLMAX ? size : POOLMAX;
    pool.ring = ring;
    pool.verbose = verbose;
}

bool poolroom() {
    for (uint32_t k = 0; k < pool.size; k++)
        if (pool.workers[k].pid == 0 || pool.workers[k].queued < QUEUE) return true;
    return false;
}

int poolgive(Piece *p) {
    p->worker = -1;
    p->expect = UINT64_MAX;
    // An idle worker first, then a new one, then one with a piece to go.
    for (int pass = 0; pass < 3; pass++) {
        for (uint32_t k = 0; k < pool.size; k++) {
            Worker &w = pool.workers[k];
            const bool fits = pass == 0   ? w.pid != 0 && w.queued == 0
                              : pass == 1 ? w.pid == 0
                                          : w.pid != 0 && w.queued < QUEUE;
            if (!fits || (w.pid == 0 && !spawn(k))) continue;
            const Job job{p->start, p->line, p->end, p->endline, p->need};
            if (!writeall(w.jobs, &job, sizeof job)) {
                endworker(&w, true);
                continue;
            }
            w.queue[w.queued++] = p;
            p->worker = int(k);
            return 0;
        }
    }
    p->done = 1;
    return -1;
}

namespace {

// Takes in what came from worker w for the first piece it holds.
void poolread(Worker &w) {
    Piece *p = w.queue[0];
    CaptureBuffer &b = p->records;
    if (b.capacity - b.size < PIPEREAD) {
        const size_t capacity = b.capacity < PIPEREAD ? 4 * PIPEREAD : 2 * b.capacity;
        char *data = static_cast<char *>(realloc(b.data, capacity));
        if (data == nullptr) abort();
        b.data = data;
        b.capacity = capacity;
    }
    // First the length of the records, then the records.
    size_t want = PIPEREAD;
    if (p->expect == UINT64_MAX) want = sizeof p->expect - b.size;
    else if (p->expect - b.size < want) want = size_t(p->expect - b.size);
    const ssize_t n = read(w.results, b.data + b.size, want);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        // The worker died: its pieces are unconfirmed, its place empty.
        endworker(&w, true);
        return;
    }
    b.size += size_t(n);
    if (p->expect == UINT64_MAX && b.size == sizeof p->expect) {
        memcpy(&p->expect, b.data, sizeof p->expect);
        b.size = 0;
    }
    if (p->expect != UINT64_MAX && b.size == p->expect) {
        p->worker = -1;
        p->done = 1;
        for (int i = 1; i < w.queued; i++) w.queue[i - 1] = w.queue[i];
        w.queued--;
    }
}

}  // namespace

int poolwaits(struct pollfd *fds) {
    int n = 0;
    for (uint32_t k = 0; k < pool.size; k++) {
        if (pool.workers[k].queued == 0) continue;
        fds[n] = pollfd{pool.workers[k].results, POLLIN, 0};
        pool.waited[n++] = k;
    }
    return n;
}

void pooltake(const struct pollfd *fds, int n) {
    for (int i = 0; i < n; i++) {
        Worker &w = pool.workers[pool.waited[i]];
        if (fds[i].revents != 0 && w.queued > 0) poolread(w);
    }
}

void poolcancel(Piece *p) {
    if (p->worker >= 0 && !p->done) endworker(&pool.workers[p->worker], true);
    p->worker = -1;
}

void poolclose() {
    for (uint32_t k = 0; k < pool.size; k++) endworker(&pool.workers[k], pool.workers[k].queued > 0);
    pool.size = 0;
}

bool piececonfirmed(const Piece *p) {
    size_t at = 0;
    CaptureRecord r{};
    int rc;
    bool confirmed = false;
    while ((rc = capturenext(p->records.data, p->records.size, &at, &r)) == 1) {
        confirmed = false;
        if (r.kind == PIECE_END && r.size == sizeof(PieceEnd)) {
            PieceEnd end;
            memcpy(&end.confirmed, r.data, sizeof end.confirmed);
            confirmed = end.confirmed != 0;
        }
    }
    return rc == 0 && confirmed;
}

void mergepiece(const Piece *p, uint32_t verbose, const MergeSource &source) {
    const PgnTotals before = tot;
    uint64_t games = before.games;
    size_t at = 0;
    CaptureRecord r{};
    while (capturenext(p->records.data, p->records.size, &at, &r) == 1) {
        if (r.kind < CAPTURE_USER) {
            capturereplay(r, before.games);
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
            static PieceEnd end;
            memcpy(&end, r.data, sizeof end);
            addtotals(&tot, end.totals);
            addstats(&pgnstats, end.stats);
            if (end.moved) scanposition = end.final;
        }
    }
}
