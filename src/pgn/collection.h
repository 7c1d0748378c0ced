// The collection keeper's outputs of a PGN check: a JSON Lines report of
// every game that got a message (--report) and the games' original bytes
// split into a good and a bad file (--good, --bad). The check itself does
// not change: the scan hands over each game's messages, tags, start and
// bytes through the hooks below, and a game counts as faulty when the check
// gave it a message at the run's verbose level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pgn/events.h"
#include "pgn/faultplace.h"
#include "pgn/htmlreport.h"
#include "pgn/outputwriter.h"
#include "pgn/reportjson.h"
#include "report/diagnostic.h"

struct PgnStats;

// A message as the report files it.
struct CollectedMessage {
    uint64_t line;
    std::string text;
    const char *kind;  // the name of its diagnostic's kind
    FaultPlace place;  // a move fault's place: its fen is empty for any other message
    DiagKind kindid;
    std::string json;  // its JSON in the report when a worker of the parallel check rendered it
};

// One game as the report and the split see it.
struct CollectedGame {
    bool open = false;  // a game is pending
    uint64_t number = 0;
    uint64_t line = 0, byte = 0;
    std::vector<std::string> tags;
    // The tags as the report gives them, when a worker of the parallel
    // check rendered them (tags then holds them only for the page).
    bool tagsrendered = false;
    std::string tagsjson;
    std::vector<CollectedMessage> messages;
    bool skipped = false;
};

// Where a scan stands for its summary: games counted, moves, lines and
// bytes read.
struct ScanPlace {
    uint64_t games = 0, moves = 0, lines = 0, bytes = 0;
};

// The scan of one file.
struct CollectedFile {
    std::string path;
    CollectedGame game;                // the pending game
    std::vector<CollectedMessage> calltext;  // messages of the current pgngame call
    std::vector<std::string> calltags;
    bool callstarted = false;  // the call saw its first tag or move
    uint64_t callline = 0, callbyte = 0, callstartbyte = 0;
    std::string bytes;          // bytes[passed..] are not yet handed to a file, from offset byteswritten
    size_t passed = 0;          // bytes handed on but not yet dropped from the front
    uint64_t byteswritten = 0;  // offset of bytes[passed]
    // While the scan's end writes what is left, a failed write is named in
    // the summary first and ends the run after it.
    bool ending = false;
    std::string endfailed;  // what failed, "" while nothing did
    int endreason = 0;
    uint64_t wholeupto = 0;     // the bytes up to here end at a game's end
    std::string failure;        // the first message of a call that failed
    std::string scanfailure;    // the message that ended the scan early (the scan notes it)
    bool pendingbad = false;    // the bytes before the pending game go to the bad file
    uint64_t faulty = 0, skipped = 0;
    // While the parallel check merges a piece, its reader stands elsewhere:
    // the place the single scan would stand in is the last call merged,
    // and the statistics lack the lengths of the piece's games merged.
    bool merging = false;
    ScanPlace merged;
    std::vector<uint32_t> mergedlengths;
};
// What is handed on to a file and not yet written: report lines, or games'
// bytes with where each game ends in them.
struct HeldBytes {
    std::string bytes;
    std::vector<size_t> ends;
};
// The run's outputs, one value that main holds for the whole run and hands
// to each scan: the files, what is not yet written to the report, the file
// being scanned, and the page of --html the report feeds.
struct RunOutputs {
    int reportfile = -1, goodfile = -1, badfile = -1;
    // What a failed write names: "report file r.json", "standard output".
    std::string reportname, goodname, badname;
    CollectedFile state;
    bool active = false;
    HeldBytes reportout, goodout, badout;
    OutputWriter writer;  // writes them, but on standard output
    HtmlPage page;
};

// The files, opened by the front end at start-up; -1 for an output not
// asked for. Any of them turns the hooks on.
void collectionopen(RunOutputs &run, int reportfd, int goodfd, int badfd);
// What a failed write to each of them names ("report file r.json").
void collectionnames(RunOutputs &run, const char *report, const char *good, const char *bad);
// The page of --html the report feeds (htmlreport.h), opened by the front
// end at start-up and closed at the end of the run, after every file and R
// command (by collectionclose, or at once after a failed write).
void collectionpage(RunOutputs &run, int fd, const char *name);
void collectionpageclose(RunOutputs &run);
// Whether any output was asked for: the scan calls the hooks only then.
bool collectionactive(const RunOutputs &run);

// The scan of one file begins; path is named in its summary, and the page
// shows the game lengths of stats, the run's statistics.
void collectionbegin(RunOutputs &run, const char *path, const PgnStats &stats);
// A pgngame call is about to start: messages and tags from here on are its.
void collectioncall(RunOutputs &run);
// A message the check on checker printed (the message sink's hook) in the
// line its reader stands in, filed under the kind of the diagnostic it
// renders (null for a plain message, of kind OTHER).
void collectionmessage(RunOutputs &run, const GameChecker &checker, const char *text, const Diagnostic *diagnostic);
// Whether a message of this diagnostic keeps its move fault's place.
bool collectionmovefault(const Diagnostic *diagnostic);
// The same with the kind and the place taken where the message was made
// (a worker of the parallel check takes them; the merger files the text).
void collectionplacedmessage(RunOutputs &run, const char *text, DiagKind kind, FaultPlace place, uint64_t line,
                             std::string json = {});
// A tag pair of the game being read, as the reader normalised it.
void collectiontag(RunOutputs &run, const char *token);
// The pending game's tags rendered so (length bytes of json), with the
// tags themselves (size bytes of tokens, each ended by a NUL) for the page.
void collectiongametags(RunOutputs &run, const char *json, size_t length, const char *tokens, size_t size);
// The game checker's events the report keeps: each game's start and tags.
struct CollectionEvents final : PgnEvents {
    explicit CollectionEvents(RunOutputs &outputs) : run(outputs) {}
    RunOutputs &run;
    void gamestart(uint64_t line, uint64_t byte, uint64_t linebyte) override;
    void tag(const char *token) override;
};
// A game a worker of the parallel check read and closed itself: its number
// in the piece, where its bytes begin and end, how far the reader had read
// after its call, whether it is faulty and was skipped, and its report line
// after the number (rest, empty for a game without a message).
struct ClosedGame {
    uint64_t number;
    uint64_t startbyte, endbyte, whole;
    bool faulty, skipped;
    const char *rest;
    size_t restlength;
};
// Such a game, with gamebase (the games before its piece) added to its
// number: the pending game is complete before it, and no game is pending
// after it; its bytes go on after its line, as the single scan hands them. The page must not be open (it shows the games themselves).
void collectionclosed(RunOutputs &run, const ClosedGame &game, uint64_t gamebase);
// Where the game being read starts: the line and byte of its first tag, or
// of its first move when it has none; startbyte is where its bytes begin.
void collectionstart(RunOutputs &run, uint64_t line, uint64_t byte, uint64_t startbyte);
// The pgngame call ended with rc; number is the game number its messages use.
void collectioncalldone(RunOutputs &run, int rc, uint64_t number);
// While -j merges a piece: the place of the call merged, and the length of
// the game it ended (-1 for none); then the piece's end, with the totals.
void collectionmergedcall(RunOutputs &run, const ScanPlace &place, int64_t plies);
void collectionmergedpiece(RunOutputs &run, uint64_t games, uint64_t moves);
// Raw bytes of the file in order, from its first byte (the reader's hook).
void collectionbytes(RunOutputs &run, const char *bytes, uint64_t length);
// How the scan of a file ended: read to its end, stopped by Ctrl-C, or cut
// short by a failure (what failed, as its summary names it).
struct CollectionOutcome {
    bool interrupted = false;
    const char *error = nullptr;
};
// The scan reached the end of its file, or was stopped or failed: the last
// game, the rest of the bytes (only whole games when the scan was cut
// short), and the summary line, which names an interruption or an error.
void collectionend(RunOutputs &run, const PgnStats &stats, uint64_t games, uint64_t moves, uint64_t lines, uint64_t bytes, const CollectionOutcome &outcome);
// Writes what is buffered and closes the files; a failed write or close
// ends the run (writefailure).
void collectionclose(RunOutputs &run);
