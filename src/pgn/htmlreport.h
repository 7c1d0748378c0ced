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

struct HtmlTotals {
    uint64_t games, plies, lines, bytes;
    const uint64_t *histogram;  // the run's counts by length, as at begin
    int size;
    bool interrupted;   // Ctrl-C stopped the check
    const char *error;  // what cut the check short, null when nothing did
};

// The page of one run: its file, the text not yet written, the file being
// checked. Each call does nothing while no page is open.
class HtmlPage {
public:
    // The page's file; -1 for none. name is what a failed write names
    // ("html file p.html"): such a failure ends the run.
    void open(int fd, const char *name);
    bool active() const;

    // A file's scan begins; histogram holds the run's game counts by length
    // so far (size entries, the last for all longer games).
    void begin(const char *path, const uint64_t *histogram, int size);
    // A faulty game: its number, the line it starts in and its tags.
    void gamestart(uint64_t number, uint64_t line, const HtmlTags &tags);
    // One of its messages, with the kind the JSON report gives it.
    void message(const char *kind, uint64_t line, const std::string &text);
    // The place of the move fault the message before names.
    void movefault(const FaultPlace &place);
    void gameend();
    // The file's scan ended: its summary.
    void end(const HtmlTotals &totals);
    // Ends the page and closes its file; a failed write or close ends the run.
    void close();

private:
    struct Kind {
        std::string name;
        uint64_t games;
    };
    // The file being scanned and its game being written.
    struct FileState {
        std::string path;
        std::vector<uint64_t> histstart;  // the run's histogram when the file began
        uint64_t faulty = 0, shown = 0;
        std::vector<Kind> kinds;  // faulty games by kind, in order of first sight
        bool insection = false;   // begun and not yet summed up
        bool ingame = false, full = false, initem = false;
        uint64_t messages = 0;
        std::vector<std::string> gamekinds;  // the kinds the current game has had
    };

    void flush(bool all);
    void putnumber(uint64_t value);
    void putescaped(const std::string &text);
    void puthead(const std::string &title);
    void closeitem();
    void countkind(const std::string &kind);
    void putrow(const char *name, uint64_t value);

    int page = -1;         // the page's descriptor, -1 for none
    std::string pagename;  // what a failed write names
    bool headwritten = false;
    uint64_t files = 0;  // sections begun: a game's id names its file's too
    std::string out;     // page text not yet written
    FileState file;
};
