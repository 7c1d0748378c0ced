// The collection keeper's outputs of a PGN check: one JSON line for every
// game that got a message and a summary line per file (--report), and each
// game's original bytes written to the bad file when it got a message, to
// the good file otherwise (--good, --bad).
//
// A game is known to be one only when pgngame returns it counted, and its
// bytes run from its first tag to the byte before the next game's first tag;
// so each game is kept pending until the next one is counted or the file
// ends, and messages that come between two games (a stray word between
// them, say) belong to the game before, whose bytes hold that text.
// Memory grows with the longest game, never with the file.
#include "pgn/collection.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "pgn/faultplace.h"
#include "pgn/gamechecker.h"
#include "pgn/htmlreport.h"
#include "pgn/outputwriter.h"
#include "pgn/reportjson.h"
#include "pgn/stats.h"
#include "report/diagnostic.h"
#include "report/output.h"

namespace {

// A failed write ends the run, named as the file's name; while the scan's
// end writes what is left, the summary names it first. The file is left
// out of what the end still writes.
void writefailed(RunOutputs &run, int *fd, const std::string &name, int reason) {
    *fd = -1;
    if (run.state.ending) {
        if (run.state.endfailed.empty()) {
            run.state.endfailed = name;
            run.state.endreason = reason;
        }
        return;
    }
    errno = reason;
    writefailure(name.c_str());
}

// A failure the writing thread met, now the run's.
void takewriterfailure(RunOutputs &run) {
    int reason = 0;
    const int fd = run.writer.takefailure(&reason);
    if (fd < 0) return;
    int *const files[] = {&run.reportfile, &run.goodfile, &run.badfile};
    const std::string *const names[] = {&run.reportname, &run.goodname, &run.badname};
    for (size_t k = 0; k < 3; k++)
        if (*files[k] == fd) return writefailed(run, files[k], *names[k], reason);
}

// Hands what is held for a file on, emptying it: standard output takes it
// at once, in its place among the lines printed there; any other file
// through the writing thread. A file cut back after a failed write holds
// whole games and whole lines only (held.ends: where the games end; none
// for a write of whole lines, which goes or stays whole).
void handon(RunOutputs &run, int *fd, const std::string &name, HeldBytes &held) {
    if (*fd < 0 || held.bytes.empty()) return;
    if (*fd != STDOUT_FILENO) {
        run.writer.put(*fd, held.bytes, held.ends);
        takewriterfailure(run);
        return;
    }
    // Emptied before the failure is told: the end of the run writes what is
    // handed on after it.
    const int reason = writewhole(*fd, held.bytes.data(), held.bytes.size(), held.ends.empty() ? nullptr : &held.ends);
    held.bytes.clear();
    held.ends.clear();
    if (reason != 0) writefailed(run, fd, name, reason);
}

// Everything handed on is written, or its failure told.
void finishwrites(RunOutputs &run) {
    run.writer.drain();
    takewriterfailure(run);
}

constexpr size_t FLUSHSIZE = 1 << 16;
constexpr int ENDCALL = 100;  // the rc collectionend closes the last call with

void flushreport(RunOutputs &run, bool all) {
    if (run.reportfile < 0 || run.reportout.bytes.empty() || (!all && run.reportout.bytes.size() < FLUSHSIZE)) return;
    // A report on standard output keeps its place among the other lines there.
    if (run.reportfile == STDOUT_FILENO) fflush(stdout);
    handon(run, &run.reportfile, run.reportname, run.reportout);
}


void writegameline(RunOutputs &run, const CollectedGame &g) {
    if (run.reportfile < 0) return;
    std::string &out = run.reportout.bytes;
    out += "{\"game\": ";
    jsonnumber(out, g.number);
    std::string tags, messages;
    if (g.tagsrendered) {
        tags = g.tagsjson;
    } else {
        for (const std::string &tag : g.tags) collectiontagjson(tags, tag.c_str());
    }
    for (size_t k = 0; k < g.messages.size(); k++) {
        const CollectedMessage &m = g.messages[k];
        if (k > 0) messages += ", ";
        if (!m.json.empty()) messages += m.json;
        else collectionmessagejson(messages, m.line, m.kindid, m.text, m.place.fen);
    }
    collectionlinerest(out, g.line, g.byte, tags, messages);
    flushreport(run, false);
}

// The bytes held and not yet written.
size_t held(const RunOutputs &run) { return run.state.bytes.size() - run.state.passed; }

// Games' bytes go out in writes of about this size: a write per game costs
// more in the system than the copy of its bytes.
constexpr size_t WRITESIZE = size_t(1) << 20;

void writesplits(RunOutputs &run) {
    handon(run, &run.goodfile, run.goodname, run.goodout);
    handon(run, &run.badfile, run.badname, run.badout);
}

// Hands the bytes before offset on to the file they belong to.
void passbytes(RunOutputs &run, uint64_t upto, bool bad) {
    auto &state = run.state;
    if (upto <= state.byteswritten) return;
    uint64_t n = upto - state.byteswritten;
    if (n > held(run)) n = held(run);
    const int fd = bad ? run.badfile : run.goodfile;
    if (fd >= 0) {
        HeldBytes &split = bad ? run.badout : run.goodout;
        split.bytes.append(state.bytes, state.passed, size_t(n));
        split.ends.push_back(split.bytes.size());
        // Standard output takes each game as it comes, in its place among
        // the lines printed there.
        if (fd == STDOUT_FILENO || split.bytes.size() >= WRITESIZE)
            handon(run, bad ? &run.badfile : &run.goodfile, bad ? run.badname : run.goodname, split);
    }
    state.passed += size_t(n);
    state.byteswritten += n;
}

// The faulty game on the page.
void writegamesection(RunOutputs &run, const CollectedGame &g) {
    HtmlTags tags(g.tags.size());
    for (size_t k = 0; k < g.tags.size(); k++) collectionsplittag(g.tags[k], &tags[k].first, &tags[k].second);
    run.page.gamestart(g.number, g.line, tags);
    for (const CollectedMessage &m : g.messages) {
        run.page.message(m.kind, m.line, m.text);
        if (!m.place.fen.empty()) run.page.movefault(m.place);
    }
    run.page.gameend();
}

// The pending game is complete: its report line, its tallies.
void closegame(RunOutputs &run) {
    if (!run.state.game.open) return;
    // Closed before anything is written: a failed write found on the way
    // ends the run, whose end must not count and write the game again.
    const CollectedGame g = std::move(run.state.game);
    run.state.game = CollectedGame{};
    // The note on a game of another variant is reported but no fault.
    bool faulty = false;
    for (const CollectedMessage &m : g.messages) faulty = faulty || m.kindid != DiagKind::VARIANT;
    run.state.pendingbad = faulty;
    if (faulty) {
        run.state.faulty++;
        if (g.skipped) run.state.skipped++;
        if (run.page.active()) writegamesection(run, g);
    }
    if (!g.messages.empty()) writegameline(run, g);
}

}  // namespace

void collectionopen(RunOutputs &run, int reportfd, int goodfd, int badfd) {
    run.reportfile = reportfd;
    run.goodfile = goodfd;
    run.badfile = badfd;
    run.active = reportfd >= 0 || goodfd >= 0 || badfd >= 0;
}

bool collectionactive(const RunOutputs &run) { return run.active || run.page.active(); }

void collectionbegin(RunOutputs &run, const char *path, const PgnStats &stats) {
    run.state = CollectedFile{};
    run.state.path = path;
    run.page.begin(path, stats.histogram, PGNHISTSIZE);
}

void collectioncall(RunOutputs &run) {
    run.state.calltext.clear();
    run.state.calltags.clear();
    run.state.callstarted = false;
}

bool collectionmovefault(const Diagnostic *d) {
    // The word that is no move is named by the message of its own id.
    return d != nullptr && (d->id == Diag::ILLEGAL_MOVE || d->id == Diag::END_TOKEN);
}

void collectionmessage(RunOutputs &run, const GameChecker &checker, const char *message, const Diagnostic *d) {
    // The position is the one before the faulty move only while its message is reported.
    collectionplacedmessage(run, message, d != nullptr ? d->kind : DiagKind::OTHER,
                            collectionmovefault(d) ? takefaultplace(checker) : FaultPlace{}, checker.reader.line);
}

void collectionplacedmessage(RunOutputs &run, const char *message, DiagKind kind, FaultPlace place, uint64_t line,
                             std::string json) {
    run.state.calltext.push_back(
        CollectedMessage{line, collectiontext(message), diagkindname(kind), std::move(place), kind, std::move(json)});
}

void collectiontag(RunOutputs &run, const char *token) { run.state.calltags.push_back(token); }

void collectiongametags(RunOutputs &run, const char *json, size_t length, const char *tokens, size_t size) {
    CollectedGame &g = run.state.game;
    g.tags.clear();
    if (run.page.active())
        for (const char *t = tokens; t < tokens + size; t += strlen(t) + 1) g.tags.push_back(t);
    g.tagsjson.assign(json, length);
    g.tagsrendered = true;
}

void collectionclosed(RunOutputs &run, const ClosedGame &game, uint64_t gamebase) {
    closegame(run);
    passbytes(run, game.startbyte, run.state.pendingbad);
    // Whole and of a known kind before its line is written, which may fail.
    run.state.pendingbad = game.faulty;
    run.state.wholeupto = game.whole;
    if (game.faulty) {
        run.state.faulty++;
        if (game.skipped) run.state.skipped++;
    }
    if (game.restlength > 0 && run.reportfile >= 0) {
        std::string &out = run.reportout.bytes;
        out += "{\"game\": ";
        jsonnumber(out, gamebase + game.number);
        out.append(game.rest, game.restlength);
        flushreport(run, false);
    }
    passbytes(run, game.endbyte, game.faulty);
}

void collectionstart(RunOutputs &run, uint64_t line, uint64_t byte, uint64_t startbyte) {
    if (run.state.callstarted) return;
    run.state.callstarted = true;
    run.state.callline = line;
    run.state.callbyte = byte;
    run.state.callstartbyte = startbyte;
}

void collectioncalldone(RunOutputs &run, int rc, uint64_t number) {
    // A call that returned ended at a game's end or the file's, and holds
    // every byte it read; one that failed may have stopped in a game. The
    // bytes are whole once the game they end is pending: a failed write
    // found before then leaves the game's bytes out of both files.
    // (A merged piece's bytes are all held at once: its call's end is the
    // worker's reader's.)
    const uint64_t whole = run.state.merging ? run.state.merged.bytes : run.state.byteswritten + held(run);
    const bool ended = rc >= 0 && rc != ENDCALL;
    // A call that failed read no game: its first message says what failed,
    // which the summary names, and the game before, read whole, keeps none.
    if (rc < 0) {
        if (run.state.failure.empty() && !run.state.calltext.empty()) run.state.failure = run.state.calltext.front().text;
        run.state.calltext.clear();
        return;
    }
    CollectedGame &g = run.state.game;
    // A game counted, or the last one given up at the end of the file.
    const bool newgame = rc == 0 || (rc == 1 && run.state.callstarted && !run.state.calltext.empty());
    if (!newgame) {
        if (ended) run.state.wholeupto = whole;
        // Nothing that counts as a game: its messages and bytes are the
        // pending game's (or, before the first game, go with the first).
        if (g.open) {
            for (CollectedMessage &m : run.state.calltext) {
                if (m.kindid == DiagKind::SKIPPED) g.skipped = true;
                g.messages.push_back(std::move(m));
            }
        } else {
            g.messages.insert(g.messages.end(), run.state.calltext.begin(), run.state.calltext.end());
        }
        run.state.calltext.clear();
        return;
    }
    std::vector<CollectedMessage> before;
    if (!g.open) before.swap(g.messages);  // messages that came before the first game
    closegame(run);
    passbytes(run, run.state.callstartbyte, run.state.pendingbad);
    if (ended) run.state.wholeupto = whole;
    run.state.game.open = true;
    run.state.game.number = number;
    run.state.game.line = run.state.callline;
    run.state.game.byte = run.state.callbyte;
    run.state.game.tags.swap(run.state.calltags);
    run.state.game.messages.swap(before);
    for (CollectedMessage &m : run.state.calltext) {
        if (m.kindid == DiagKind::SKIPPED) run.state.game.skipped = true;
        run.state.game.messages.push_back(std::move(m));
    }
    run.state.calltext.clear();
}

void collectionmergedcall(RunOutputs &run, const ScanPlace &place, int64_t plies) {
    run.state.merging = true;
    run.state.merged = place;
    if (plies >= 0) run.state.mergedlengths.push_back(uint32_t(plies));
}

void collectionmergedpiece(RunOutputs &run, uint64_t games, uint64_t moves) {
    // Between pieces the single scan stands after the last game, whose
    // length the statistics now hold.
    run.state.merged.games = games;
    run.state.merged.moves = moves;
    run.state.mergedlengths.clear();
}

void collectionbytes(RunOutputs &run, const char *bytes, uint64_t length) {
    if (run.goodfile < 0 && run.badfile < 0) return;
    // What is handed on goes before more comes: only the pending game's
    // bytes move, never the rest of a parallel check's piece.
    if (run.state.passed > 0) {
        run.state.bytes.erase(0, run.state.passed);
        run.state.passed = 0;
    }
    run.state.bytes.append(bytes, size_t(length));
}

void collectionend(RunOutputs &run, const PgnStats &stats, uint64_t games, uint64_t moves, uint64_t lines, uint64_t bytes, const CollectionOutcome &outcome) {
    // Messages of a last call that was no game belong to the pending one.
    collectioncalldone(run, ENDCALL, 0);
    closegame(run);
    // A scan cut short keeps the split to whole games: the bytes of a game
    // it was reading are in neither file.
    const bool complete = !outcome.interrupted && outcome.error == nullptr;
    run.state.ending = true;
    passbytes(run, complete ? run.state.byteswritten + held(run) : run.state.wholeupto, run.state.pendingbad);
    writesplits(run);
    finishwrites(run);
    run.state.ending = false;
    // A write of the last games that failed is what cut the check short.
    std::string writefailed;
    if (!run.state.endfailed.empty()) writefailed = run.state.endfailed + ": " + strerror(run.state.endreason);
    const char *error = outcome.error != nullptr ? outcome.error : !writefailed.empty() ? writefailed.c_str() : nullptr;
    if (run.reportfile >= 0) {
        std::string &out = run.reportout.bytes;
        out += "{\"summary\": {\"file\": ";
        jsonstring(out, run.state.path);
        out += ", \"games\": ";
        jsonnumber(out, games);
        out += ", \"moves\": ";
        jsonnumber(out, moves);
        out += ", \"lines\": ";
        jsonnumber(out, lines);
        out += ", \"bytes\": ";
        jsonnumber(out, bytes);
        out += ", \"faulty\": ";
        jsonnumber(out, run.state.faulty);
        out += ", \"skipped\": ";
        jsonnumber(out, run.state.skipped);
        if (outcome.interrupted) out += ", \"interrupted\": true";
        if (error != nullptr) {
            out += ", \"error\": ";
            jsonstring(out, run.state.failure.empty() ? std::string(error) : run.state.failure);
        }
        out += "}}\n";
    }
    // The page first: a report that cannot be written leaves it whole.
    const std::string failure = run.state.failure.empty() && error != nullptr ? error : run.state.failure;
    run.page.end(HtmlTotals{games, moves, lines, bytes, stats.histogram, PGNHISTSIZE, outcome.interrupted,
                       error != nullptr ? failure.c_str() : nullptr});
    flushreport(run, true);
    finishwrites(run);
    if (!run.state.endfailed.empty()) {
        errno = run.state.endreason;
        writefailure(run.state.endfailed.c_str());
    }
}

void collectionpage(RunOutputs &run, int fd, const char *name) { run.page.open(fd, name); }

void collectionpageclose(RunOutputs &run) { run.page.close(); }

void collectionnames(RunOutputs &run, const char *report, const char *good, const char *bad) {
    run.reportname = report;
    run.goodname = good;
    run.badname = bad;
}

void collectionclose(RunOutputs &run) {
    writesplits(run);
    flushreport(run, true);
    finishwrites(run);
    run.writer.stop();
    // Files given as open descriptors (standard output, /dev/fd/N) stay open.
    for (int *fd : {&run.reportfile, &run.goodfile, &run.badfile}) {
        const std::string &name = fd == &run.reportfile ? run.reportname : fd == &run.goodfile ? run.goodname
                                                                                   : run.badname;
        if (*fd > STDERR_FILENO && close(*fd) != 0) {
            *fd = -1;
            writefailure(name.c_str());
        }
        *fd = -1;
    }
    run.active = false;
    run.page.close();
}

void CollectionEvents::gamestart(uint64_t line, uint64_t byte, uint64_t linebyte) {
    collectionstart(run, line, byte, linebyte);
}

void CollectionEvents::tag(const char *token) { collectiontag(run, token); }
