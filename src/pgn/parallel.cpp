// The parallel scan's two ways of going on: scanning here (the first game,
// after a cut that does not hold, the rest after the last cut) and handing
// pieces to workers and merging them in order. Both read the file through
// the ring; the reader is handed its bytes read by read, as the stream gave
// them, so that a compressed file's progress shows the single scan's
// percentages.
#include "pgn/parallel.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "pgn/bell.h"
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
// The smallest ring: small pieces (the tests') still let it wrap often.
constexpr uint64_t MINRING = uint64_t(64) << 10;

// Ways a scan here ends.
constexpr int HERE_END = 0;       // the end of the file
constexpr int HERE_FAILED = 1;    // the input failed
constexpr int HERE_HANDOVER = 2;  // at a piece's start or a new first cut

}  // namespace

struct ParallelScan final : PgnSource, PgnByteSink {
    GameChecker *checker;  // the main thread's: the scan here and the merge run on it
    InStream *in;
    uint32_t jobs;
    uint64_t piecebytes;
    uint32_t verbose;
    Bell bell;  // the reading thread and the workers wake the merging thread
    PieceRing ring;
    WorkerPool *pool;
    MergeSource merge;
    PieceMerge piecemerge;  // the collection report's side of the merge under way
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
    PgnByteSink *collectbytes;
    uint64_t collected;

    // The reader's source here and its byte hook.
    long read(char *buffer, size_t n) override;
    void take(const char *bytes, uint64_t length) override;
    Piece *front();
    void dropfront();
    void dropall();
    void makeroom();
    void collect(const char *bytes, uint64_t length, uint64_t end);
    void collectring(uint64_t from, uint64_t end);
    void release(uint64_t offset);
    void takepiece(const Piece *p);
    int restartat(uint64_t start, uint64_t line);
    bool huntcut();
    bool handhere();
    int scanhere();
    bool issue(const RingState &state);
    void waitworkers();
    int handout();
};

Piece *ParallelScan::front() { return &pieces[first]; }

void ParallelScan::dropfront() {
    Piece *p = front();
    if (p->worker >= 0 && !p->done) poolcancel(*pool, p);
    free(p->records.data);
    *p = Piece{};
    first = (first + 1) % maxpieces;
    count--;
}

void ParallelScan::dropall() {
    while (count > 0) dropfront();
}

// The reader here needs bytes past all the ring holds: every piece lies
// behind it, and none is where the next game begins (the reader that a
// game ends before a cut has read no byte past the cut line's look-ahead).
// Room is kept from the current line on, where a cut may be hunted, unless
// that line alone is longer than the ring.
void ParallelScan::makeroom() {
    dropall();
    ringrelease(&ring, checker->reader.linestart < sourcepos ? checker->reader.linestart : sourcepos);
    if (ringstate(&ring).full) ringrelease(&ring, sourcepos);
}

// The reader's source here: the ring from sourcepos, each call at most up
// to the end of the stream's read that brought the bytes. At the end of
// what the stream gave, the stream itself is asked again: it repeats its
// end, or its fault for the reader to report.
long ParallelScan::read(char *buffer, size_t n) {
    for (;;) {
        if (stoprequested) return -1;  // the reader says nothing of a stopped read
        const RingState state = ringstate(&ring);
        if (sourcepos < state.head) break;
        if (state.finished) {
            ringjoin(&ring);
            const long got = streamread(in, buffer, n);
            sourceraw = streamrawpos(in);
            return got;
        }
        if (state.full) makeroom();
        ringwait(&ring, sourcepos);
    }
    const uint64_t end = ringreadend(&ring, sourcepos);
    const size_t m = end - sourcepos < n ? size_t(end - sourcepos) : n;
    ringcopy(&ring, sourcepos, buffer, m);
    sourcepos += m;
    if (ring.keepraw) sourceraw = ringrawpos(&ring, sourcepos);
    return long(m);
}

// Hands the bytes of the file before end to the collection report, from
// bytes (length of them, up to end) what it has not had yet.
void ParallelScan::collect(const char *bytes, uint64_t length, uint64_t end) {
    if (end <= collected) return;
    if (end - length < collected) {
        bytes += collected - (end - length);
        length = end - collected;
    }
    collectbytes->take(bytes, length);
    collected = end;
}

// The same for the bytes [from, end) the ring holds.
void ParallelScan::collectring(uint64_t from, uint64_t end) {
    ringeach(&ring, from, end - from, [this](const char *bytes, uint64_t length, uint64_t upto) {
        collect(bytes, length, upto);
    });
}

// The reader's hook here: what it hands over ends where it stands.
void ParallelScan::take(const char *bytes, uint64_t length) { collect(bytes, length, checker->reader.bytes); }

// Lets go of the bytes before offset that the collection report has had.
void ParallelScan::release(uint64_t offset) {
    ringrelease(&ring, merge.collecting && collected < offset ? collected : offset);
}

// A piece merged: its bytes first (with the blank lines before it that the
// reader here passed over without handing them on), then what its worker
// recorded.
void ParallelScan::takepiece(const Piece *p) {
    if (merge.collecting) {
        collectring(collected < p->start ? collected : p->start, p->end);
        piececollectionmerging(piecemerge, *checker->reader.sink, merge.collecting);
        piecemerge.movesbase = checker->totals.totalmoves;
    }
    mergepiece(*checker, p, verbose, merge);
    if (merge.collecting) piececollectionmerging(piecemerge, *checker->reader.sink, nullptr);
}

// The reader starts over at a cut, as the single scan stands there. The
// blank lines before the cut that the reader passed over go to the
// collection report first.
int ParallelScan::restartat(uint64_t start, uint64_t line) {
    if (merge.collecting && collected < start) collectring(collected, start);
    // From here the reader stands where the scan does.
    if (merge.collecting) merge.collecting->state.merging = false;
    sourcepos = start;
    return pgnrestart(checker->reader, start, line);
}

// The next proposed cut past the current line, from the bytes the ring
// holds so far; false when none is there yet.
bool ParallelScan::huntcut() {
    if (hunting && hunt.pos < ring.tail) hunting = 0;
    if (!hunting) {
        cutsearchstart(&hunt, checker->reader.linestart, 1);
        hunting = 1;
    }
    const RingState state = ringstate(&ring);
    if (findcut(&hunt, ringspan(&ring, hunt.pos), hunt.pos, state.head, state.finished != 0, &target) != 1)
        return false;
    // The reader may have passed the cut while the hunt went on (a block
    // read up to a tag further on): the hunt begins again where it stands.
    if (target.start < checker->reader.linestart) {
        hunting = 0;
        return huntcut();
    }
    targetline = checker->reader.line + ringlineends(&ring, checker->reader.linestart, size_t(target.start - checker->reader.linestart));
    havetarget = 1;
    return true;
}

// After a game here: whether the next one begins at the first piece's
// start (the pieces it cannot begin at are dropped), or, past all pieces,
// at a proposed cut with enough behind it for pieces, where the cutting
// begins again.
bool ParallelScan::handhere() {
    // The bytes between the reader and a cut must still be held.
    if (checker->reader.bytes == 0 || checker->reader.linestart < ring.tail) return false;
    const RingSpan ahead = ringspan(&ring, checker->reader.bytes - 1);
    while (count > 0) {
        const Piece *p = front();
        if (pgnnextgameat(checker->reader, p->start, p->line, ahead)) return true;
        if (p->line > checker->reader.line) return false;
        dropfront();
    }
    while (!nomorecuts && (havetarget || huntcut())) {
        if (pgnnextgameat(checker->reader, target.start, targetline, ahead)) {
            const RingState state = ringstate(&ring);
            if (state.finished && state.head - target.start <= 2 * piecebytes) {
                nomorecuts = 1;
                return false;
            }
            nextstart = target.start;
            nextline = targetline;
            searching = 0;
            return true;
        }
        if (targetline > checker->reader.line) return false;
        havetarget = 0;
    }
    return false;
}

int ParallelScan::scanhere() {
    hunting = 0;
    havetarget = 0;
    nomorecuts = 0;
    PgnConsumers consumers(checker->stats, verbose, *checker->reader.sink);
    std::optional<CollectionEvents> collection;
    if (merge.collecting) consumers.list.add(&collection.emplace(*merge.collecting));
    PgnEventList &events = consumers.list;
    for (;;) {
        if (merge.collecting) collectioncall(*merge.collecting);
        const int rc = pgngame(*checker, verbose, events);
        if (merge.collecting) {
            pgncaptureflush(checker->reader);
            collectioncalldone(*merge.collecting, rc, checker->totals.games + 1);
        }
        if (rc == 0) {
            checker->totals.games++;
            if (progressdue(verbose, checker->totals.games))
                printprogress(verbose, ProgressFigures{checker->totals.games, checker->reader.line, checker->reader.bytes, checker->totals.totalmoves,
                                                       checker->totals.legalmoves, checker->totals.maxmoves, checker->totals.maxlegal,
                                                       merge.sizeknown, merge.size,
                                                       merge.plain ? double(checker->reader.bytes) : double(sourceraw)});
        } else if (rc == 1) {
            return HERE_END;
        } else if (rc < 0) {
            return HERE_FAILED;
        }
        if (stoprequested) return HERE_FAILED;  // the caller tells a stop from a failure
        if (handhere()) return HERE_HANDOVER;
        // Bytes before the current line are needed no more.
        const uint64_t keep = count > 0 && front()->start < checker->reader.linestart ? front()->start : checker->reader.linestart;
        release(keep);
    }
}

// Cuts the next piece off and starts its worker; false when no cut can be
// made yet (too few bytes, or no game start in them).
bool ParallelScan::issue(const RingState &state) {
    const uint64_t from = nextstart + piecebytes;
    if (from >= state.head) return false;
    if (!searching) {
        cutsearchstart(&search, from, 0);
        searching = 1;
    }
    Cut cut;
    if (findcut(&search, ringspan(&ring, search.pos), search.pos, state.head, state.finished != 0, &cut) != 1)
        return false;
    Piece *p = &pieces[(first + count) % maxpieces];
    count++;
    *p = Piece{};
    p->start = nextstart;
    p->line = nextline;
    p->end = cut.start;
    p->endline = nextline + ringlineends(&ring, nextstart, size_t(cut.start - nextstart));
    p->need = cut.need;
    // A piece no worker can take is unconfirmed: it is scanned here when
    // its turn comes.
    poolgive(*pool, p);
    nextstart = cut.start;
    nextline = p->endline;
    searching = 0;
    return true;
}

// Waits for a worker through with a piece or for more bytes, and takes it
// in. Ctrl-C may land in any thread: the wait is cut into slices short
// enough for the stop to be seen soon.
constexpr std::chrono::milliseconds WAITSLICE{50};

void ParallelScan::waitworkers() {
    bell.wait(WAITSLICE);
    pooltake(*pool);
}

// Hands pieces out and merges them until a scan here must take over: the
// reader then stands restarted at its first line (the rc of pgnrestart).
int ParallelScan::handout() {
    for (;;) {
        if (stoprequested) return -1;
        while (count > 0 && front()->done) {
            if (!piececonfirmed(front())) {
                const uint64_t start = front()->start, line = front()->line;
                dropfront();
                return restartat(start, line);
            }
            takepiece(front());
            dropfront();
        }
        release(count > 0 ? front()->start : nextstart);
        // One look at the reading for the cuts and for the end.
        const RingState state = ringstate(&ring);
        while (count < maxpieces && poolroom(*pool) && issue(state)) {
        }
        // No piece can follow: the rest is scanned here.
        if (count == 0 && (state.finished || state.full)) return restartat(nextstart, nextline);
        waitworkers();
    }
}

ParallelScan *parallelopen(GameChecker &c, InStream *in, uint32_t jobs, uint64_t piecebytes, uint32_t verbose,
                           RunOutputs *outputs) {
    ParallelScan *made = new (std::nothrow) ParallelScan();
    if (made == nullptr) return nullptr;
    ParallelScan &scan = *made;
    scan.checker = &c;
    scan.in = in;
    scan.verbose = verbose;
    scan.jobs = jobs < MAXJOBS ? jobs : MAXJOBS;
    scan.piecebytes = piecebytes > 0 ? piecebytes : DEFAULTPIECE;
    // Pieces in flight: two with each worker (the one it checks and the
    // next) and as many done and waiting for the merge, so that a slow
    // piece at the front does not stop the others.
    scan.maxpieces = 3 * size_t(scan.jobs) + 2;
    const uint64_t ringbytes = (scan.maxpieces + 2) * scan.piecebytes;
    const size_t size = ringbytes < MINRING ? MINRING : size_t(ringbytes);
    scan.merge.sizeknown = streamsizeknown(in);
    scan.merge.size = double(streamrawsize(in));
    scan.merge.plain = streamformat(in) == StreamFormat::PLAIN;
    scan.pieces = static_cast<Piece *>(calloc(scan.maxpieces, sizeof(Piece)));
    scan.merge.collecting = outputs;
    if (scan.merge.collecting && c.reader.capture == nullptr) scan.merge.collecting = nullptr;
    // The page shows each faulty game's tags and messages: with it the
    // merger closes every game itself.
    const bool closes = scan.merge.collecting != nullptr && !scan.merge.collecting->page.active();
    scan.pool = poolopen(scan.jobs, &scan.ring, c.reader.path, verbose, scan.merge.collecting != nullptr, closes,
                         &scan.bell);
    if (scan.pieces == nullptr || scan.pool == nullptr ||
        ringopen(&scan.ring, size, in, scan.merge.sizeknown && !scan.merge.plain, &scan.bell) != 0) {
        poolclose(scan.pool);
        free(scan.pieces);
        delete made;
        return nullptr;
    }
    scan.merge.ring = &scan.ring;
    scan.merge.sink = c.reader.sink;
    scan.merge.piece = &scan.piecemerge;
    c.reader.source = made;
    if (scan.merge.collecting) {
        scan.collectbytes = c.reader.capture;
        c.reader.capture = made;
    }
    return made;
}

int parallelrun(ParallelScan *scan) {
    for (;;) {
        const int here = scan->scanhere();
        if (here == HERE_END) return 0;
        if (here == HERE_FAILED) return -1;
        // A cut's line is held whole with the byte after it: a restart
        // there reads no end and meets no fault.
        const int rc = scan->handout();
        if (rc == 1) return 0;
        if (rc < 0) return -1;
    }
}

void parallelclose(ParallelScan *scan) {
    if (scan == nullptr) return;
    scan->dropall();
    poolclose(scan->pool);
    free(scan->pieces);
    ringclose(&scan->ring);
    scan->checker->reader.source = nullptr;
    if (scan->collectbytes != nullptr) scan->checker->reader.capture = scan->collectbytes;
    delete scan;
}
