// The page of a PGN check (--html): one self-contained HTML file, without
// script or outside asset, that shows each file's totals, its faulty games
// by kind and its game lengths as a bar chart, then every faulty game with
// its tags and messages and, at a move fault, the board before the faulty
// move. The collection report feeds it game by game through the calls
// below, in file order; the page is written as it goes, so memory stays
// flat, and only the first HTMLGAMES faulty games of a file are shown in
// full (the rest are counted). The markup is XHTML-compatible and every
// text from the input is escaped.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct FaultPlace;

constexpr uint64_t HTMLGAMES = 1000;    // faulty games of a file shown in full
constexpr uint64_t HTMLMESSAGES = 100;  // messages of a game shown in full

using HtmlTags = std::vector<std::pair<std::string, std::string>>;  // name and value

// The page's file, opened by the front end; -1 for none. name is what a
// failed write names ("html file p.html"): such a failure ends the run.
void htmlopen(int fd, const char *name);
bool htmlactive();

// A file's scan begins; histogram holds the run's game counts by length so
// far (size entries, the last for all longer games).
void htmlbegin(const char *path, const uint64_t *histogram, int size);
// A faulty game: its number, the line it starts in and its tags.
void htmlgamestart(uint64_t number, uint64_t line, const HtmlTags &tags);
// One of its messages, with the kind the JSON report gives it.
void htmlmessage(const char *kind, uint64_t line, const std::string &text);
// The place of the move fault the message before names.
void htmlmovefault(const FaultPlace &place);
void htmlgameend();

struct HtmlTotals {
    uint64_t games, plies, lines, bytes;
    const uint64_t *histogram;  // the run's counts by length, as at htmlbegin
    int size;
    bool interrupted;   // Ctrl-C stopped the check
    const char *error;  // what cut the check short, null when nothing did
};
// The file's scan ended: its summary.
void htmlend(const HtmlTotals &totals);
// Ends the page and closes its file; a failed write or close ends the run.
void htmlclose();
