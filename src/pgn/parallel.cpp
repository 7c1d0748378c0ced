// The parallel scan's two ways of going on: scanning here (the first game,
// after a cut that does not hold, the rest after the last cut) and handing
// pieces to workers and merging them in order. Both read the file through
// the ring; the reader is handed its bytes read by read, as the stream gave
// them, so that a compressed file's progress shows the single scan's
// percentages.
#include "pgn/parallel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>

#include "pgn/consumers.h"
#include "pgn/collection.h"
#include "pgn/cuts.h"
#include "pgn/game.h"
#include "pgn/gamechecker.h"
#include "pgn/piececollection.h"
#include "pgn/progress.h"
#include "pgn/reader.h"
#include "pgn/ring.h"
#include "pgn/stats.h"
#include "pgn/worker.h"
#include "report/stop.h"
#include "stream/instream.h"

namespace {

constexpr uint64_t DEFAULTPIECE = uint64_t(1) << 20;  // bytes of a piece
constexpr uint32_t MAXJOBS = 256;

// Ways a scan here ends.
constexpr int HERE_END = 0;       // the end of the file
constexpr int HERE_FAILED = 1;    // the input failed
constexpr int HERE_HANDOVER = 2;  // at a piece's start or a new first cut

struct Scan {
    int open;
    GameChecker *checker;  // the main thread's: the scan here and the merge run on it
    InStream *in;
    uint32_t jobs;
    uint64_t piecebytes;
    uint32_t verbose;
    PieceRing ring;
    MergeSource merge;
    Piece *pieces;  // in file order: pieces[(first + i) % maxpieces]
    size_t maxpieces, first, count;
    uint64_t nextstart, nextline;  // where the next piece begins
    CutSearch search;              // for the next piece's end
    int searching;
    CutSearch hunt;  // for a cut past all pieces, while scanning here
    int hunting;
    int havetarget;
    Cut target;
    uint64_t targetline;
    int nomorecuts;      // too little is left for a piece: scan to the end here
    uint64_t sourcepos;  // the next byte handed to the main thread's reader
    uint64_t sourceraw;  // the raw position after the read it came from
    // The collection report's bytes: its hook on the reader, and how far
    // the file has been handed to it (by the reader here or a merged piece).
    void (*collectbytes)(const char *bytes, uint64_t length);
    uint64_t collected;
};
Scan S;

Piece *front() { return &S.pieces[S.first]; }

void dropfront() {
    Piece *p = front();
    if (p->worker >= 0 && !p->done) poolcancel(p);
    free(p->records.data);
    *p = Piece{};
    S.first = (S.first + 1) % S.maxpieces;
    S.count--;
}

void dropall() {
    while (S.count > 0) dropfront();
}

// The reader here needs bytes past all the ring holds: every piece lies
// behind it, and none is where the next game begins (the reader that a
// game ends before a cut has read no byte past the cut line's look-ahead).
// Room is kept from the current line on, where a cut may be hunted, unless
// that line alone is longer than the ring.
void makeroom() {
    dropall();
    ringrelease(&S.ring, S.checker->reader.linestart < S.sourcepos ? S.checker->reader.linestart : S.sourcepos);
    if (ringstate(&S.ring).full) ringrelease(&S.ring, S.sourcepos);
}

// The reader's source here: the ring from sourcepos, each call at most up
// to the end of the stream's read that brought the bytes. At the end of
// what the stream gave, the stream itself is asked again: it repeats its
// end, or its fault for the reader to report.
long heresource(char *buffer, size_t n) {
    for (;;) {
        if (stoprequested) return -1;  // the reader says nothing of a stopped read
        const RingState state = ringstate(&S.ring);
        if (S.sourcepos < state.head) break;
        if (state.finished) {
            ringjoin(&S.ring);
            const long got = streamread(S.in, buffer, n);
            S.sourceraw = streamrawpos(S.in);
            return got;
        }
        if (state.full) makeroom();
        ringwait(&S.ring, S.sourcepos);
    }
    const uint64_t end = ringreadend(&S.ring, S.sourcepos);
    const size_t m = end - S.sourcepos < n ? size_t(end - S.sourcepos) : n;
    memcpy(buffer, ringat(&S.ring, S.sourcepos), m);
    S.sourcepos += m;
    if (S.ring.keepraw) S.sourceraw = ringrawpos(&S.ring, S.sourcepos);
    return long(m);
}

// Hands the bytes of the file before end to the collection report, from
// bytes (length of them, up to end) what it has not had yet.
void collect(const char *bytes, uint64_t length, uint64_t end) {
    if (end <= S.collected) return;
    if (end - length < S.collected) {
        bytes += S.collected - (end - length);
        length = end - S.collected;
    }
    S.collectbytes(bytes, length);
    S.collected = end;
}

// The reader's hook here: what it hands over ends where it stands.
void collecthere(const char *bytes, uint64_t length) { collect(bytes, length, S.checker->reader.bytes); }

// Lets go of the bytes before offset that the collection report has had.
void release(uint64_t offset) { ringrelease(&S.ring, S.merge.collecting && S.collected < offset ? S.collected : offset); }

// A piece merged: its bytes first (with the blank lines before it that the
// reader here passed over without handing them on), then what its worker
// recorded.
void merge(const Piece *p) {
    if (S.merge.collecting) {
        const uint64_t from = S.collected < p->start ? S.collected : p->start;
        collect(ringat(&S.ring, from), p->end - from, p->end);
        piececollectionmerging(*S.checker->reader.sink, S.merge.collecting);
    }
    mergepiece(*S.checker, p, S.verbose, S.merge);
    if (S.merge.collecting) piececollectionmerging(*S.checker->reader.sink, nullptr);
}

// The reader starts over at a cut, as the single scan stands there. The
// blank lines before the cut that the reader passed over go to the
// collection report first.
int restartat(uint64_t start, uint64_t line) {
    if (S.merge.collecting && S.collected < start)
        collect(ringat(&S.ring, S.collected), start - S.collected, start);
    S.sourcepos = start;
    return pgnrestart(S.checker->reader, start, line);
}

// The next proposed cut past the current line, from the bytes the ring
// holds so far; false when none is there yet.
bool hunt() {
    if (S.hunting && S.hunt.pos < S.ring.tail) S.hunting = 0;
    if (!S.hunting) {
        cutsearchstart(&S.hunt, S.checker->reader.linestart, 1);
        S.hunting = 1;
    }
    const RingState state = ringstate(&S.ring);
    if (findcut(&S.hunt, ringat(&S.ring, S.hunt.pos), S.hunt.pos, state.head, state.finished != 0, &S.target) != 1)
        return false;
    // The reader may have passed the cut while the hunt went on (a block
    // read up to a tag further on): the hunt begins again where it stands.
    if (S.target.start < S.checker->reader.linestart) {
        S.hunting = 0;
        return hunt();
    }
    S.targetline = S.checker->reader.line + countlineends(ringat(&S.ring, S.checker->reader.linestart), size_t(S.target.start - S.checker->reader.linestart));
    S.havetarget = 1;
    return true;
}

// After a game here: whether the next one begins at the first piece's
// start (the pieces it cannot begin at are dropped), or, past all pieces,
// at a proposed cut with enough behind it for pieces, where the cutting
// begins again.
bool handhere() {
    // The bytes between the reader and a cut must still be held.
    if (S.checker->reader.bytes == 0 || S.checker->reader.linestart < S.ring.tail) return false;
    const char *ahead = ringat(&S.ring, S.checker->reader.bytes - 1);
    while (S.count > 0) {
        const Piece *p = front();
        if (pgnnextgameat(S.checker->reader, p->start, p->line, ahead)) return true;
        if (p->line > S.checker->reader.line) return false;
        dropfront();
    }
    while (!S.nomorecuts && (S.havetarget || hunt())) {
        if (pgnnextgameat(S.checker->reader, S.target.start, S.targetline, ahead)) {
            const RingState state = ringstate(&S.ring);
            if (state.finished && state.head - S.target.start <= 2 * S.piecebytes) {
                S.nomorecuts = 1;
                return false;
            }
            S.nextstart = S.target.start;
            S.nextline = S.targetline;
            S.searching = 0;
            return true;
        }
        if (S.targetline > S.checker->reader.line) return false;
        S.havetarget = 0;
    }
    return false;
}

int scanhere() {
    S.hunting = 0;
    S.havetarget = 0;
    S.nomorecuts = 0;
    PgnConsumers consumers(S.checker->stats, S.verbose, *S.checker->reader.sink);
    std::optional<CollectionEvents> collection;
    if (S.merge.collecting) consumers.list.add(&collection.emplace(*S.merge.collecting));
    PgnEventList &events = consumers.list;
    for (;;) {
        if (S.merge.collecting) collectioncall(*S.merge.collecting);
        const int rc = pgngame(*S.checker, S.verbose, events);
        if (S.merge.collecting) {
            pgncaptureflush(S.checker->reader);
            collectioncalldone(*S.merge.collecting, rc, S.checker->totals.games + 1);
        }
        if (rc == 0) {
            S.checker->totals.games++;
            if (progressdue(S.verbose, S.checker->totals.games))
                printprogress(S.verbose,
                              ProgressFigures{S.checker->totals.games, S.checker->reader.line, S.checker->reader.bytes, S.checker->totals.totalmoves, S.checker->totals.legalmoves,
                                              S.checker->totals.maxmoves, S.checker->totals.maxlegal, S.merge.sizeknown, S.merge.size,
                                              S.merge.plain ? double(S.checker->reader.bytes) : double(S.sourceraw)});
        } else if (rc == 1) {
            return HERE_END;
        } else if (rc < 0) {
            return HERE_FAILED;
        }
        if (stoprequested) return HERE_FAILED;  // the caller tells a stop from a failure
        if (handhere()) return HERE_HANDOVER;
        // Bytes before the current line are needed no more.
        const uint64_t keep = S.count > 0 && front()->start < S.checker->reader.linestart ? front()->start : S.checker->reader.linestart;
        release(keep);
    }
}

// Cuts the next piece off and starts its worker; false when no cut can be
// made yet (too few bytes, or no game start in them).
bool issue(const RingState &state) {
    const uint64_t from = S.nextstart + S.piecebytes;
    if (from >= state.head) return false;
    if (!S.searching) {
        cutsearchstart(&S.search, from, 0);
        S.searching = 1;
    }
    Cut cut;
    if (findcut(&S.search, ringat(&S.ring, S.search.pos), S.search.pos, state.head, state.finished != 0, &cut) != 1)
        return false;
    Piece *p = &S.pieces[(S.first + S.count) % S.maxpieces];
    S.count++;
    *p = Piece{};
    p->start = S.nextstart;
    p->line = S.nextline;
    p->end = cut.start;
    p->endline = S.nextline + countlineends(ringat(&S.ring, S.nextstart), size_t(cut.start - S.nextstart));
    p->need = cut.need;
    // A piece no worker can take is unconfirmed: it is scanned here when
    // its turn comes.
    poolgive(p);
    S.nextstart = cut.start;
    S.nextline = p->endline;
    S.searching = 0;
    return true;
}

// Waits for a worker through with a piece or for more bytes, and takes it
// in. Ctrl-C may land in any thread: the wait is cut into slices short
// enough for the stop to be seen soon.
constexpr int WAITSLICE = 50;  // milliseconds

void waitworkers() {
    struct pollfd polls[2] = {{ringwakefd(&S.ring), POLLIN, 0}, {poolwaitfd(), POLLIN, 0}};
    const nfds_t n = polls[1].fd >= 0 ? 2 : 1;
    if (poll(polls, n, WAITSLICE) <= 0) return;
    if (polls[0].revents != 0) ringwoken(&S.ring);
    if (n == 2 && polls[1].revents != 0) pooltake();
}

// Hands pieces out and merges them until a scan here must take over: the
// reader then stands restarted at its first line (the rc of pgnrestart).
int handout() {
    for (;;) {
        if (stoprequested) return -1;
        while (S.count > 0 && front()->done) {
            if (!piececonfirmed(front())) {
                const uint64_t start = front()->start, line = front()->line;
                dropfront();
                return restartat(start, line);
            }
            merge(front());
            dropfront();
        }
        release(S.count > 0 ? front()->start : S.nextstart);
        // One look at the reading for the cuts and for the end.
        const RingState state = ringstate(&S.ring);
        while (S.count < S.maxpieces && poolroom() && issue(state)) {
        }
        // No piece can follow: the rest is scanned here.
        if (S.count == 0 && (state.finished || state.full)) return restartat(S.nextstart, S.nextline);
        waitworkers();
    }
}

}  // namespace

int parallelopen(GameChecker &c, InStream *in, uint32_t jobs, uint64_t piecebytes, RunOutputs *outputs) {
    parallelclose();
    S = Scan{};
    S.checker = &c;
    S.in = in;
    S.jobs = jobs < MAXJOBS ? jobs : MAXJOBS;
    S.piecebytes = piecebytes > 0 ? piecebytes : DEFAULTPIECE;
    // Pieces in flight: two with each worker (the one it checks and the
    // next) and as many done and waiting for the merge, so that a slow
    // piece at the front does not stop the others.
    S.maxpieces = 3 * size_t(S.jobs) + 2;
    const uint64_t ringbytes = (S.maxpieces + 2) * S.piecebytes;
    const size_t size = ringbytes < (uint64_t(1) << 20) ? size_t(1) << 20 : size_t(ringbytes);
    S.merge.sizeknown = streamsizeknown(in);
    S.merge.size = double(streamrawsize(in));
    S.merge.plain = streamformat(in) == StreamFormat::PLAIN;
    if (ringopen(&S.ring, size, in, S.merge.sizeknown && !S.merge.plain) != 0) return -1;
    S.merge.ring = &S.ring;
    S.pieces = static_cast<Piece *>(calloc(S.maxpieces, sizeof(Piece)));
    if (S.pieces == nullptr) {
        ringclose(&S.ring);
        return -1;
    }
    S.merge.collecting = outputs;
    S.merge.sink = S.checker->reader.sink;
    S.open = 1;
    S.checker->reader.source = heresource;
    if (S.merge.collecting && S.checker->reader.capture != nullptr) {
        S.collectbytes = S.checker->reader.capture;
        S.checker->reader.capture = collecthere;
    } else {
        S.merge.collecting = nullptr;
    }
    return 0;
}

int parallelrun(uint32_t verbose) {
    S.verbose = verbose;
    poolopen(S.jobs, &S.ring, S.checker->reader.path, verbose, S.merge.collecting != nullptr);
    for (;;) {
        const int here = scanhere();
        if (here == HERE_END) return 0;
        if (here == HERE_FAILED) return -1;
        // A cut's line is held whole with the byte after it: a restart
        // there reads no end and meets no fault.
        const int rc = handout();
        if (rc == 1) return 0;
        if (rc < 0) return -1;
    }
}

void parallelclose() {
    if (!S.open) return;
    dropall();
    poolclose();
    free(S.pieces);
    ringclose(&S.ring);
    S.checker->reader.source = nullptr;
    if (S.collectbytes != nullptr) S.checker->reader.capture = S.collectbytes;
    S = Scan{};
}
