// The collection keeper's outputs of a PGN check: a JSON Lines report of
// every game that got a message (--report) and the games' original bytes
// split into a good and a bad file (--good, --bad). The check itself does
// not change: the scan hands over each game's messages, tags, start and
// bytes through the hooks below, and a game counts as faulty when the check
// gave it a message at the run's verbose level.
#pragma once

#include <cstdint>

#include "pgn/events.h"
#include "pgn/faultplace.h"
#include "report/diagnostic.h"

// The files, opened by the front end at start-up; -1 for an output not
// asked for. Any of them turns the hooks on.
void collectionopen(int reportfd, int goodfd, int badfd);
// What a failed write to each of them names ("report file r.json").
void collectionnames(const char *report, const char *good, const char *bad);
// The page of --html the report feeds (htmlreport.h), opened by the front
// end at start-up and closed at the end of the run, after every file and R
// command (by collectionclose, or at once after a failed write).
void collectionpage(int fd, const char *name);
void collectionpageclose();
// Whether any output was asked for: the scan calls the hooks only then.
bool collectionactive();

// The scan of one file begins; path is named in its summary.
void collectionbegin(const char *path);
// A pgngame call is about to start: messages and tags from here on are its.
void collectioncall();
// A message the check printed (the message sink's hook) in the given line,
// filed under the kind of the diagnostic it renders (null for a plain
// message, of kind OTHER).
void collectionmessage(const char *text, const Diagnostic *diagnostic, uint64_t line);
// Whether a message of this diagnostic keeps its move fault's place.
bool collectionmovefault(const Diagnostic *diagnostic);
// The same with the kind and the place taken where the message was made
// (a worker of the parallel check takes them; the merger files the text).
void collectionplacedmessage(const char *text, DiagKind kind, FaultPlace place, uint64_t line);
// A tag pair of the game being read, as the reader normalised it.
void collectiontag(const char *token);
// The game checker's events the report keeps: each game's start and tags.
struct CollectionEvents final : PgnEvents {
    void gamestart(uint64_t line, uint64_t byte, uint64_t linebyte) override;
    void tag(const char *token) override;
};
// Where the game being read starts: the line and byte of its first tag, or
// of its first move when it has none; startbyte is where its bytes begin.
void collectionstart(uint64_t line, uint64_t byte, uint64_t startbyte);
// The pgngame call ended with rc; number is the game number its messages use.
void collectioncalldone(int rc, uint64_t number);
// Raw bytes of the file in order, from its first byte (the reader's hook).
void collectionbytes(const char *bytes, uint64_t length);
// How the scan of a file ended: read to its end, stopped by Ctrl-C, or cut
// short by a failure (what failed, as its summary names it).
struct CollectionOutcome {
    bool interrupted = false;
    const char *error = nullptr;
};
// The scan reached the end of its file, or was stopped or failed: the last
// game, the rest of the bytes (only whole games when the scan was cut
// short), and the summary line, which names an interruption or an error.
void collectionend(uint64_t games, uint64_t moves, uint64_t lines, uint64_t bytes, const CollectionOutcome &outcome);
// Writes what is buffered and closes the files; a failed write or close
// ends the run (writefailure).
void collectionclose();
