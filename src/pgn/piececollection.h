// The collection report (--report, --good, --bad, --html) of a piece that a
// worker of the parallel check scans: what the single scan hands the report
// as it goes (each call of the game parser, each game's start and tags, each
// message with its line, kind and a move fault's place) is recorded beside
// the piece's output, and the merger hands it to the report in the file's
// order, with the game numbers of the whole file.
#pragma once

#include <cstdint>

#include "pgn/events.h"
#include "report/capture.h"

struct GameChecker;
struct MessageSink;
struct RunOutputs;

// In the worker: the start and tags of each game, as records of the
// worker's sink.
struct PieceCollectionEvents final : PgnEvents {
    MessageSink *sink;
    explicit PieceCollectionEvents(MessageSink &to) : sink(&to) {}
    void gamestart(uint64_t line, uint64_t byte, uint64_t linebyte) override;
    void tag(const char *token) override;
};
// In the worker, around the piece: every message the checker's sink puts is
// recorded with its line, kind and place (the sink's listener), as the
// worker's checker stands.
void piececollectionbegin(GameChecker &checker);
void piececollectionend(GameChecker &checker);
// In the worker, around each pgngame call; number is the game number the
// call's messages use, counted in the piece.
void piececollectioncall(GameChecker &checker);
void piececollectiondone(GameChecker &checker, int rc, uint64_t number);

// In the merger: whether record is one of these, handed to the report with
// gamebase (the games before the piece) added to its numbers.
bool piececollectionreplay(RunOutputs &run, const CaptureRecord &record, uint64_t gamebase);
// In the merger, around the replay of a piece through sink: a replayed
// message goes to the report with what its record before it holds.
void piececollectionmerging(MessageSink &sink, RunOutputs *into);
