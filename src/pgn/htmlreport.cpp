// The page writer. The page is written while the scan runs: each file gets
// a section whose games come first and whose summary, known only at the
// end, is written last and shown first by the section's flex order; so
// nothing of a game is kept once it is written. Every byte from the input
// goes through putescaped, which also replaces what UTF-8 and XML do not
// admit, so that the page parses as XML whatever the file held.
#include "pgn/htmlreport.h"

#include <cstdio>
#include <unistd.h>

#include "pgn/faultplace.h"
#include "pgn/svgboard.h"
#include "pgn/svgchart.h"
#include "pgn/utf8.h"
#include "report/output.h"

namespace {

constexpr size_t FLUSHSIZE = 1 << 16;
constexpr size_t TAGSHOWN = 256;  // bytes of a tag value shown: a card stays a card

const char *const STYLE =
    "body{font-family:sans-serif;margin:1.5em;color:#222;background:#fafafa}"
    "section.file{display:flex;flex-direction:column}"
    "header.summary{order:-1;margin-bottom:1em}"
    "h1{font-size:1.4em;margin:0 0 .4em}h2{font-size:1.1em;margin:0 0 .4em}"
    "table{border-collapse:collapse}th,td{text-align:left;padding:.1em .8em .1em 0;vertical-align:top}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "article.game{background:#fff;border:1px solid #ccc;border-radius:4px;padding:.8em;margin:.5em 0}"
    "ol.messages{padding-left:0;list-style:none}ol.messages li{margin:.3em 0}"
    ".line{color:#666;margin-right:.5em}.kind{background:#eee;border-radius:3px;padding:0 .3em;margin-right:.5em}"
    ".fault{display:flex;gap:1em;align-items:flex-start;margin:.5em 0}"
    "code.fen{user-select:all;background:#eef;padding:.1em .3em}"
    ".moves{font-family:monospace}mark{background:#f6c343;font-weight:bold}"
    "p.more{font-style:italic}p.stopped{color:#a00;font-weight:bold}td.kindrow{padding-left:1.2em}";


// A long value cut after TAGSHOWN bytes, at the start of a character.
std::string shortened(const std::string &value) {
    if (value.size() <= TAGSHOWN) return value;
    size_t n = TAGSHOWN;
    while (n > 0 && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80) n--;
    return value.substr(0, n) + "\u2026";
}

// Characters, not pointers: the table needs no relocation.
constexpr char MAINTAGS[][8] = {"Event", "Site", "Date", "White", "Black", "Result"};

}  // namespace

// A write that fails ends the run; the page is left out of what the end
// still writes.
void HtmlPage::flush(bool all) {
    if (page < 0 || out.empty() || (!all && out.size() < FLUSHSIZE)) return;
    // A page on standard output keeps its place among the other lines there.
    if (page == STDOUT_FILENO) fflush(stdout);
    if (writeall(page, out.data(), out.size()) != 0) {
        page = -1;
        writefailure(pagename.c_str());
    }
    out.clear();
}

void HtmlPage::putnumber(uint64_t value) { out += std::to_string(value); }

// Text as HTML: the five markup characters as references, valid UTF-8 as
// it is, and any other byte, or a control character XML does not admit,
// as the replacement character.
void HtmlPage::putescaped(const std::string &text) {
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned c = s[i];
        if (c < 0x80) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default:
                if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) out += "\uFFFD";
                else out += char(c);
            }
            i++;
            continue;
        }
        size_t len = utf8sequence(s + i, n - i);
        // U+FFFE and U+FFFF are no XML characters either.
        if (len == 3 && c == 0xEF && s[i + 1] == 0xBF && s[i + 2] >= 0xBE) len = 0;
        if (len == 0) {
            out += "\uFFFD";
            i++;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
}

void HtmlPage::puthead(const std::string &title) {
    out +=
        "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
        "<meta charset=\"utf-8\"/>\n<title>";
    putescaped(title);
    out += "</title>\n<style>";
    out += STYLE;
    out += "</style>\n</head>\n<body>\n";
    headwritten = true;
}

void HtmlPage::closeitem() {
    if (!file.initem) return;
    out += "</li>\n";
    file.initem = false;
}

// The number of a kind's games, and the row it is counted in.
void HtmlPage::countkind(const std::string &kind) {
    for (Kind &k : file.kinds) {
        if (k.name == kind) {
            k.games++;
            return;
        }
    }
    file.kinds.push_back(Kind{kind, 1});
}

void HtmlPage::putrow(const char *name, uint64_t value) {
    out += "<tr><th>";
    out += name;
    out += "</th><td class=\"n\">";
    putnumber(value);
    out += "</td></tr>\n";
}


void HtmlPage::open(int fd, const char *name) {
    if (page >= 0) close();
    page = fd;
    pagename = name;
    headwritten = false;
    files = 0;
    out.clear();
}

bool HtmlPage::active() const { return page >= 0; }

void HtmlPage::begin(const char *path, const uint64_t *histogram, int size) {
    if (page < 0) return;
    file = FileState{};
    files++;
    file.path = path;
    file.histstart.assign(histogram, histogram + size);
    if (!headwritten) puthead(std::string("chesscheck: ") + path);
    out += "<section class=\"file\">\n";
    file.insection = true;
}

void HtmlPage::gamestart(uint64_t number, uint64_t line, const HtmlTags &tags) {
    if (page < 0) return;
    file.faulty++;
    file.ingame = true;
    file.full = file.shown < HTMLGAMES;
    file.messages = 0;
    file.gamekinds.clear();
    if (!file.full) return;
    file.shown++;
    out += "<article class=\"game\" id=\"file";
    putnumber(files);
    out += "-game";
    putnumber(number);
    out += "\">\n<h2>Game ";
    putnumber(number);
    out += " <span class=\"line\">from line ";
    putnumber(line);
    out += "</span></h2>\n<table class=\"tags\">";
    for (const char *name : MAINTAGS) {
        for (const auto &tag : tags) {
            if (tag.first != name) continue;
            out += "<tr><th>";
            out += name;
            out += "</th><td>";
            putescaped(shortened(tag.second));
            out += "</td></tr>";
            break;
        }
    }
    out += "</table>\n<ol class=\"messages\">\n";
}

void HtmlPage::message(const char *kind, uint64_t line, const std::string &text) {
    if (page < 0 || !file.ingame) return;
    bool seen = false;
    for (const std::string &k : file.gamekinds) seen = seen || k == kind;
    if (!seen) file.gamekinds.push_back(kind);
    file.messages++;
    if (!file.full || file.messages > HTMLMESSAGES) return;
    closeitem();
    out += "<li><span class=\"line\">line ";
    putnumber(line);
    out += "</span><span class=\"kind\">";
    putescaped(kind);
    out += "</span><span class=\"text\">";
    putescaped(text);
    out += "</span>";
    file.initem = true;
}

void HtmlPage::movefault(const FaultPlace &place) {
    if (page < 0 || !file.initem) return;
    out += "\n<div class=\"fault\">";
    svgboard(out, place.fen, place.lastmove);
    out += "<div class=\"info\"><p>";
    const size_t side = place.fen.find(' ');
    const bool black = side != std::string::npos && place.fen.compare(side, 2, " b") == 0;
    out += black ? "Black to move" : "White to move";
    if (place.lastmove.empty()) {
        out += ", no move played yet";
    } else {
        out += ", last move ";
        putescaped(place.lastmove);
    }
    out += "</p>\n<p>FEN <code class=\"fen\">";
    putescaped(place.fen);
    out += "</code></p>\n<p class=\"moves\">";
    if (place.cutbefore) out += "\u2026 ";
    putescaped(place.before);
    out += "<mark>";
    putescaped(place.word);
    out += "</mark>";
    putescaped(place.after);
    if (place.cutafter) out += " \u2026";
    out += "</p></div></div>\n";
}

void HtmlPage::gameend() {
    if (page < 0 || !file.ingame) return;
    for (const std::string &k : file.gamekinds) countkind(k);
    file.ingame = false;
    if (!file.full) return;
    closeitem();
    out += "</ol>\n";
    if (file.messages > HTMLMESSAGES) {
        out += "<p class=\"more\">";
        putnumber(file.messages - HTMLMESSAGES);
        out += " more messages of this game are not shown.</p>\n";
    }
    out += "</article>\n";
    flush(false);
}

void HtmlPage::end(const HtmlTotals &totals) {
    if (page < 0) return;
    if (file.ingame) gameend();
    if (file.faulty > file.shown) {
        out += "<p class=\"more\">";
        putnumber(file.faulty - file.shown);
        out += " more faulty games are counted but not shown: the page shows the first ";
        putnumber(HTMLGAMES);
        out += ".</p>\n";
    }
    out += "<header class=\"summary\">\n<h1>";
    putescaped(file.path);
    out += "</h1>\n";
    // A check cut short says so first: its figures cover what was read.
    if (totals.interrupted) out += "<p class=\"stopped\">Interrupted: the figures cover the games read until then.</p>\n";
    if (totals.error != nullptr) {
        out += "<p class=\"stopped\">The check failed: ";
        putescaped(totals.error);
        out += "; the figures cover the games read until then.</p>\n";
    }
    out += "<table class=\"totals\">\n";
    putrow("Games", totals.games);
    putrow("Plies", totals.plies);
    putrow("Lines", totals.lines);
    putrow("Bytes", totals.bytes);
    putrow("Faulty games", file.faulty);
    for (const Kind &k : file.kinds) {
        out += "<tr><td class=\"kindrow\">";
        putescaped(k.name);
        out += "</td><td class=\"n\">";
        putnumber(k.games);
        out += "</td></tr>\n";
    }
    out += "</table>\n";
    if (file.faulty > file.shown) {
        out += "<p>The first ";
        putnumber(file.shown);
        out += " faulty games are shown below; the other ";
        putnumber(file.faulty - file.shown);
        out += " are counted only.</p>\n";
    }
    // The file's own lengths: the run's counts less those before it.
    std::vector<uint64_t> lengths(size_t(totals.size), 0);
    for (size_t k = 0; k < lengths.size(); k++)
        lengths[k] = totals.histogram[k] - (k < file.histstart.size() ? file.histstart[k] : 0);
    out += "<h2>Game lengths</h2>\n";
    svghistogram(out, lengths.data(), totals.size);
    out += "\n</header>\n</section>\n";
    file.insection = false;
    flush(true);
}

void HtmlPage::close() {
    if (page < 0) return;
    if (!headwritten) {
        puthead("chesscheck");
        out += "<p>No PGN file was checked.</p>\n";
    }
    if (file.insection) {
        // The run ended inside a check (a failed write ended it): what came is kept.
        if (file.ingame) gameend();
        out += "<p class=\"stopped\">The check of this file did not finish.</p>\n</section>\n";
        file.insection = false;
    }
    out += "</body>\n</html>\n";
    flush(true);
    // A page given as an open descriptor (standard output, /dev/fd/N) stays open.
    const int fd = page;
    page = -1;
    if (fd > STDERR_FILENO && ::close(fd) != 0) writefailure(pagename.c_str());
}
