// The file scan: opens a PGN file, primes the reader, runs the game parser
// game after game with progress lines on stderr, and closes with the file's
// totals and, with bit 64, the run's statistics.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "pgn/collection.h"
#include "pgn/consumers.h"
#include "pgn/game.h"
#include "pgn/gamechecker.h"
#include "pgn/parallel.h"
#include "pgn/progress.h"
#include "pgn/reader.h"
#include "pgn/scan.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"
#include "report/diagnostic.h"
#include "report/report.h"
#include "report/stop.h"
#include "stream/instream.h"

namespace {

// What ended the scan early, as the collection report's summary names it:
// the message that reported the failure (the report prefers the first
// message of a game call that failed).
void notefailure(const GameChecker &c) {
    if (!c.collecting) return;
    const char *text = c.reader.sink->buffer;
    size_t n = strnlen(text, MESSAGESIZE);
    while (n > 0 && text[n - 1] == ' ') n--;  // the padding of stderr
    c.collecting->state.scanfailure.assign(text, n);
}

int fail(GameChecker &c) {
    MessageSink &sink = *c.reader.sink;
    notefailure(c);
    // The collection report's game records end at the failure.
    if (c.collecting) sink.listener = {};
    report(sink, "Error in game %lu !\n", (unsigned long)c.totals.games);
    return 1;
}

// A read that Ctrl-C stopped ends the scan as stopped, with no error.
int closefail(GameChecker &c, InStream *in, ParallelScan *parallel = nullptr) {
    parallelclose(parallel);
    const bool stopped = streamfault(in) == StreamFault::STOPPED;
    streamclose(in);
    // With -j a stopped read leaves no fault in the stream: the request tells.
    return stopped || stoprequested ? SCANSTOPPED : fail(c);
}

// How far through the file the read stands: for a compressed file the
// compressed bytes consumed, which is what its size on disk counts.
double rawdone(const PgnReader &rd, const InStream *in) {
    return streamformat(in) == StreamFormat::PLAIN ? double(rd.bytes) : double(streamrawpos(in));
}

// A stream of unknown size (a pipe, say) shows its counts without a percentage.
void progress(const GameChecker &c, uint32_t verbose, const InStream *in, double size) {
    if (!progressdue(verbose, c.totals.games)) return;
    const PgnReader &rd = c.reader;
    printprogress(verbose, ProgressFigures{c.totals.games, rd.line, rd.bytes, c.totals.totalmoves, c.totals.legalmoves,
                                           c.totals.maxmoves, c.totals.maxlegal, streamsizeknown(in), size, rawdone(rd, in)});
}

// The collection report's taps: the messages with the line they were
// printed in and the file's bytes; the start and tags of each game come as
// the game checker's events.
// Both hand on what the checker's scan feeds; once the scan lets the
// outputs go (before their end is written, which may fail) they hand on
// nothing.
void messagetocollection(void *context, const char *text, const Diagnostic *d) {
    const GameChecker &c = *static_cast<const GameChecker *>(context);
    if (c.collecting) collectionmessage(*c.collecting, c, text, d);
}
class BytesToCollection final : public PgnByteSink {
public:
    explicit BytesToCollection(const GameChecker &checker) : c(checker) {}
    void take(const char *bytes, uint64_t length) override {
        if (c.collecting) collectionbytes(*c.collecting, bytes, length);
    }

private:
    const GameChecker &c;
};

// The taps on c's sink and reader, bytes to the given sink; off with none.
void hookcollection(GameChecker &c, PgnByteSink *bytes) {
    c.reader.sink->listener = bytes ? MessageListener{messagetocollection, &c} : MessageListener{};
    c.reader.capture = bytes;
}

// The UTF-8 byte-order mark some editors write first.
bool startswithbom(InStream *in) {
    const char *head = nullptr;
    return streampeek(in, &head, 3) == 3 && head[0] == '\xEF' && head[1] == '\xBB' && head[2] == '\xBF';
}

int scanstream(GameChecker &c, InStream *in, const char *path, uint32_t verbose, ScanThreads threads);

// The report's summary of the scan, as far as it stands: where the reader
// stands, or while -j merges a piece, the last call merged.
void endcollection(GameChecker &c, RunOutputs &run, const CollectionOutcome &outcome) {
    const PgnReader &rd = c.reader;
    if (!run.state.merging) {
        collectionend(run, c.stats, c.totals.games, c.totals.totalmoves, rd.line, rd.bytes, outcome);
        return;
    }
    const ScanPlace at = run.state.merged;
    // Once, at the end: the statistics are large.
    const std::unique_ptr<PgnStats> stats = std::make_unique<PgnStats>(c.stats);
    for (const uint32_t plies : run.state.mergedlengths)
        stats->histogram[plies < uint32_t(PGNHISTSIZE) ? plies : PGNHISTSIZE - 1]++;
    collectionend(run, *stats, at.games, at.moves, at.lines, at.bytes, outcome);
}

}  // namespace

int scanpgn(GameChecker &c, const char *path, uint32_t verbose, RunOutputs *outputs, ScanThreads threads) {
    MessageSink &sink = *c.reader.sink;
    c.totals.games = 0;
    struct stat status;
    if (stat(path, &status) != 0) {
        reportfailure(sink, "stat", "Got error from stat on %s !\n", path);
        return fail(c);
    }
    // The stream holds its read buffers: on the heap, for this file only.
    const std::unique_ptr<InStream> in = std::make_unique<InStream>();
    if (streamopen(in.get(), path) != 0) {
        if (streamfault(in.get()) == StreamFault::STOPPED) return SCANSTOPPED;
        if (streamfault(in.get()) == StreamFault::OPEN) {
            reportfailure(sink, "open", "Got error from open on FEN file: %s !\n", path);
        } else {
            // What the first read would have reported.
            pgnreset(c.reader, in.get(), path);
            pgngetc(c.reader);
        }
        return fail(c);
    }
    return scanpgnstream(c, in.get(), path, verbose, outputs, threads);
}

int scanpgnstream(GameChecker &c, InStream *in, const char *path, uint32_t verbose, RunOutputs *outputs,
                  ScanThreads threads) {
    if (verbose & VERBOSE_STATS) verbose |= VERBOSE_LEGAL;
    c.totals.games = 0;

    PgnReader &rd = c.reader;
    pgnreset(rd, in, path);
    c.collecting = outputs != nullptr && collectionactive(*outputs) ? outputs : nullptr;
    BytesToCollection bytes(c);
    if (c.collecting) {
        collectionbegin(*c.collecting, path, c.stats);
        hookcollection(c, &bytes);
    }
    const int rc = scanstream(c, in, path, verbose, threads);
    if (c.collecting) {
        RunOutputs &run = *c.collecting;
        pgncaptureflush(rd);
        c.collecting = nullptr;
        CollectionOutcome outcome;
        outcome.interrupted = rc == SCANSTOPPED;
        if (rc == 1) outcome.error = run.state.scanfailure.c_str();
        endcollection(c, run, outcome);
        hookcollection(c, nullptr);
    }
    return rc;
}

void scanoutputfailed(GameChecker &c, const char *what) {
    if (!c.collecting) return;
    RunOutputs &run = *c.collecting;
    hookcollection(c, nullptr);
    c.collecting = nullptr;
    CollectionOutcome outcome;
    outcome.error = what;
    endcollection(c, run, outcome);
}

namespace {

int scanstream(GameChecker &c, InStream *in, const char *path, uint32_t verbose, ScanThreads threads) {
    PgnReader &rd = c.reader;
    MessageSink &sink = *rd.sink;
    // With -j the reader takes its bytes through the parallel scan's ring
    // from the start, so every byte is read once; a ring the system
    // refuses leaves the single scan. From here on the ring's thread reads
    // the stream.
    const bool bom = startswithbom(in);
    ParallelScan *parallel =
        threads.jobs > 1 ? parallelopen(c, in, threads.jobs, threads.piecebytes, verbose, c.collecting) : nullptr;
    int rc = pgngetc(rd);
    // The mark's bytes count like any others; the line starts behind them.
    for (int k = 0; bom && rc == 0 && k < 3; k++) rc = pgngetc(rd);
    if (rc == 1) report(sink, "Empty input PGN file: %s !\n", path);
    if (rc != 0) return closefail(c, in, parallel);
    if (pgngetline(rd) < 0) return closefail(c, in, parallel);
    rc = pgnskipws(rd);
    if (rc == 1) report(sink, "Blank input PGN file: %s !\n", path);
    if (rc != 0) return closefail(c, in, parallel);

    const double size = double(streamrawsize(in));
    if (!streamsizeknown(in))
        report(sink, "Scanning file %s of unknown size !\n", path);
    else if (streamformat(in) != StreamFormat::PLAIN)
        report(sink, "Scanning file %s containing %lu bytes of %s data !\n", path, (unsigned long)streamrawsize(in),
               streamformatname(streamformat(in)));
    else
        report(sink, "Scanning file %s containing %lu bytes !\n", path, (unsigned long)streamrawsize(in));
    c.totals = PgnTotals{};
    const uint64_t messagesbefore = sink.count;

    if (parallel) {
        rc = parallelrun(parallel);
        parallelclose(parallel);
        if (rc < 0) return closefail(c, in);
    } else {
        // The consumers of the game checker's events: the echo of bit 1, the
        // statistics and the collection report.
        PgnConsumers consumers(c.stats, verbose, sink);
        std::optional<CollectionEvents> collection;
        if (c.collecting) consumers.list.add(&collection.emplace(*c.collecting));
        PgnEventList &events = consumers.list;
        for (;;) {
            if (stoprequested) {
                streamclose(in);
                return SCANSTOPPED;
            }
            if (c.collecting) collectioncall(*c.collecting);
            rc = pgngame(c, verbose, events);
            if (c.collecting) {
                pgncaptureflush(rd);
                collectioncalldone(*c.collecting, rc, c.totals.games + 1);
            }
            if (rc == 0) {
                c.totals.games++;
                progress(c, verbose, in, size);
            } else if (rc == 1) {
                break;
            } else if (rc < 0) {
                return closefail(c, in);
            }
        }
    }
    // The report's game records end here: the totals belong to none.
    if (c.collecting) sink.listener = {};
    c.totals.messages = sink.count - messagesbefore;

    report(sink, "Read %lu games with %lu moves, %lu lines, %lu bytes !\n", (unsigned long)c.totals.games,
           (unsigned long)c.totals.totalmoves, (unsigned long)rd.line, (unsigned long)rd.bytes);
    report(sink, "Got max. %lu moves in game %lu before line %lu !\n", (unsigned long)c.totals.maxmoves,
           (unsigned long)c.totals.maxmovesgame, (unsigned long)c.totals.maxmovesline);
    if (verbose & VERBOSE_LEGAL) {
        report(sink, "Got %lu legal moves in %lu positons !\n", (unsigned long)c.totals.legalmoves, (unsigned long)c.totals.positions);
        report(sink, "Got max. %lu legal moves after move %lu in game %lu line %lu !\n", (unsigned long)c.totals.maxlegal,
               (unsigned long)c.totals.maxlegalmove, (unsigned long)c.totals.maxlegalgame, (unsigned long)c.totals.maxlegalline);
    }
    if (verbose & VERBOSE_STATS) printstats(sink, c.stats);

    if (streamclose(in) != 0) {
        reportfailure(sink, "close", "Got error from close on PGN file: %s !\n", path);
        return fail(c);
    }
    return 0;
}

}  // namespace
