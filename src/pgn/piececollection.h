// The collection report (--report, --good, --bad, --html) of a piece that a
// worker of the parallel check scans: what the single scan hands the report
// as it goes (each call of the game parser, each game's start and tags, each
// message with its line, kind and a move fault's place) is recorded beside
// the piece's output, and the merger hands it to the report in the file's
// order, with the game numbers of the whole file.
#pragma once

#include <cstdint>
#include <string>

#include "pgn/events.h"
#include "pgn/faultplace.h"
#include "report/capture.h"
#include "report/diagnostic.h"
#include "report/report.h"

struct GameChecker;
struct PgnTotals;
struct MessageSink;
struct RunOutputs;

// In the worker, a value for the piece: the start of each game as a record,
// and every message the thread puts with its line, kind and place (the
// worker's sink's listener, as its checker stands). A game's tags go
// as one record with the report's JSON of them rendered here, and only for
// a game that may get a line in the report: one with a message, and the
// piece's last, which the next piece's first messages may join.
struct PieceCollectionEvents final : PgnEvents {
    explicit PieceCollectionEvents(MessageSink &to) : sink(&to) {}
    PieceCollectionEvents(const PieceCollectionEvents &) = delete;
    PieceCollectionEvents &operator=(const PieceCollectionEvents &) = delete;
    // A check that threw leaves no listener behind.
    ~PieceCollectionEvents() override;
    void gamestart(uint64_t line, uint64_t byte, uint64_t linebyte) override;
    void tag(const char *token) override;
    void gameend(int result, uint32_t plies) override;
    // Around the piece; end comes before the piece's last record. With
    // closes (no page is kept, which shows the games themselves) the worker
    // closes the games between the piece's first and last itself: each such
    // game goes to the merger as one record with its report line rendered,
    // and the merger passes over the records of its calls.
    void begin(GameChecker &checker, bool closes);
    void end();
    // Around each pgngame call; number is the game number the call's
    // messages use, counted in the piece.
    void call();
    void done(int rc, uint64_t number);

    // What the report is told of a game: its messages' JSON (", " between
    // them), whether each message had its JSON made here (one that counts
    // games has not), whether one is a fault or a skip.
    struct Said {
        std::string json;
        bool rendered = true, faulty = false, skipped = false;
    };
    MessageSink *sink;  // the worker's, which records the piece
    GameChecker *checker = nullptr;
    bool closes = false;
    bool started = false;   // the call saw its first tag or move
    uint64_t messages = 0;  // messages of the call
    int64_t plies = -1;     // the length of the game the call ended, -1 for none
    std::string tokens;     // its tags, each ended by a NUL
    Said said;              // its messages
    size_t callrecord = 0;  // where its first record is in the capture
    // Where the call's first game start was (kept from call to call, as
    // the report keeps it).
    uint64_t startline = 0, startbyte = 0, startat = 0;
    bool pending = false;          // a game of the piece is pending
    bool pendingmessages = false;  // ... and has, or may have, a message
    bool pendingfirst = false;     // ... and is the piece's first
    bool pendingfailed = false;    // ... and a call after it failed
    std::string pendingtokens;
    Said pendingsaid;
    uint64_t pendingnumber = 0, pendingline = 0, pendingbyte = 0, pendingstart = 0;
    uint64_t pendingwhole = 0;  // the reader's bytes after the pending game's call
    size_t pendingrecord = 0;

private:
    void close();
};

// The merger's state while it replays a piece: the outputs the report is
// handed, what the note before the message replayed next holds, and the
// listener of the sink the merge stands in for.
struct PieceMerge {
    RunOutputs *into = nullptr;
    bool noted = false;
    uint64_t line = 0;
    DiagKind kind = DiagKind::OTHER;
    FaultPlace place;
    std::string json;  // the message's JSON as the worker rendered it, empty when not
    bool passing = false;  // in the calls of a game the worker closed
    MessageListener before = {};
    uint64_t movesbase = 0;  // the moves before the piece
};
// In the merger: whether record is one of these, handed to the report with
// gamebase (the games before the piece) added to its numbers.
bool piececollectionreplay(PieceMerge &merge, const CaptureRecord &record, uint64_t gamebase);
// In the merger, after the piece's last record: the totals with the piece's.
void piececollectionmerged(PieceMerge &merge, const PgnTotals &totals);
// In the merger, around the replay of a piece through sink: a replayed
// message goes to the outputs into with what its note holds; with into
// null the sink's listener is given back.
void piececollectionmerging(PieceMerge &merge, MessageSink &sink, RunOutputs *into);
