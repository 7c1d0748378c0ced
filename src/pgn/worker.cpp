// The worker's life in the child (scan, capture, send, exit), its pipe in
// the parent, and the merge of its records.
#include "pgn/worker.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pgn/game.h"
#include "pgn/progress.h"
#include "pgn/reader.h"
#include "pgn/ring.h"
#include "pgn/verbose.h"

namespace {

PgnReader &rd = pgnreader;
PgnTotals &tot = pgntotals;

// The records a worker adds to its captured output.
constexpr uint8_t PIECE_GAME = CAPTURE_USER;    // GameFigures after a game
constexpr uint8_t PIECE_END = CAPTURE_USER + 1; // PieceEnd at the end

struct GameFigures {
    uint64_t line, bytes, totalmoves, legalmoves, maxmoves, maxlegal;
};

struct PieceEnd {
    uint64_t confirmed;
    PgnTotals totals;
    PgnStats stats;
};

constexpr size_t PIPEREAD = 65536;  // bytes taken from a pipe at a time

// The child's source: the ring from the piece's start to the end of what
// the cut's check needs.
const PieceRing *piecering = nullptr;
uint64_t piecepos = 0, pieceneed = 0;

// A scan that wants more than that has run past the cut: the worker ends
// without a word, and the parent, seeing no end record, scans the piece.
long piecesource(char *buffer, size_t n) {
    if (piecepos >= pieceneed) _exit(0);
    const size_t m = pieceneed - piecepos < n ? size_t(pieceneed - piecepos) : n;
    memcpy(buffer, ringat(piecering, piecepos), m);
    piecepos += m;
    return long(m);
}

void writeall(int fd, const char *data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= size_t(n);
    }
}

// The child: never returns, never flushes the streams it inherited (their
// buffers hold the parent's output).
[[noreturn]] void runworker(const Piece *p, const PieceRing *ring, int fd, uint32_t verbose, uint32_t seed) {
    static CaptureBuffer records;
    static PieceEnd end;
    if (capturestart(&records) != 0) _exit(0);
    piecering = ring;
    piecepos = p->start;
    pieceneed = p->need;
    rd.source = piecesource;
    memset(&pgnstats, 0, sizeof pgnstats);
    tot = PgnTotals{};
    const bool figures = (verbose & (VERBOSE_LEGAL | VERBOSE_PROGRESS)) != 0;

    int confirmed = 0;
    if (pgnrestart(p->start, p->line) == 0) {
        for (;;) {
            const int rc = pgngame(verbose, seed);
            if (rc == 0) {
                tot.games++;
                if (figures) {
                    const GameFigures g{rd.line,          rd.bytes,     tot.totalmoves,
                                        tot.legalmoves,   tot.maxmoves, tot.maxlegal};
                    captureadd(PIECE_GAME, &g, sizeof g);
                }
            } else if (rc != 100) {
                break;
            }
            if (pgnnextgameat(p->end, p->endline, ringat(ring, rd.bytes - 1))) {
                confirmed = 1;
                break;
            }
            if (rd.line >= p->endline) break;
        }
    }
    end.confirmed = uint64_t(confirmed);
    end.totals = tot;
    end.stats = pgnstats;
    captureadd(PIECE_END, &end, sizeof end);
    writeall(fd, records.data, records.size);
    _exit(0);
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

int startworker(Piece *p, const PieceRing *ring, uint32_t verbose, uint32_t seed) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    // No flush before the fork: the parent's pending output stays its own,
    // and flushing here would move its flushes away from the single scan's.
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        close(fds[0]);
        runworker(p, ring, fds[1], verbose, seed);
    }
    close(fds[1]);
    p->pid = pid;
    p->fd = fds[0];
    return 0;
}

int readworker(Piece *p) {
    CaptureBuffer &b = p->records;
    if (b.capacity - b.size < PIPEREAD) {
        const size_t capacity = b.capacity < PIPEREAD ? 4 * PIPEREAD : 2 * b.capacity;
        char *data = static_cast<char *>(realloc(b.data, capacity));
        if (data == nullptr) abort();
        b.data = data;
        b.capacity = capacity;
    }
    const ssize_t n = read(p->fd, b.data + b.size, PIPEREAD);
    if (n > 0) {
        b.size += size_t(n);
        return 1;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 1;
    close(p->fd);
    p->fd = -1;
    while (waitpid(p->pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    p->pid = 0;
    p->done = 1;
    return 0;
}

void stopworker(Piece *p) {
    if (p->fd >= 0) close(p->fd);
    p->fd = -1;
    if (p->pid > 0) {
        kill(p->pid, SIGKILL);
        while (waitpid(p->pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    p->pid = 0;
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
        }
    }
}
