// The PGN test helpers: temporary files removed when the test program ends,
// a primed reader, and scans whose stderr is split into messages and progress.
#include "pgnrun.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "moves/san.h"
#include "pgn/game.h"
#include "pgn/gamechecker.h"
#include "pgn/gameend.h"
#include "pgn/reader.h"
#include "pgn/scan.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"
#include "pgn/writer.h"
#include "report/report.h"
#include "stream/instream.h"
#include "support/testpos.h"

// Runs the game checker on text or files and returns what it printed in a form tests can compare.
// Text first becomes a temporary file, then scanwith captures the scan's output and splitstderr
// sorts its stderr into messages and progress. The scans without a checker argument, OpenReader
// and the global position share one checker, so state left by one use is there for the next.
GameChecker &testchecker() {
    // Built on first call, so the namespace-scope references into it, here and in the tests, bind
    // to a finished object whichever source file is initialised first.
    static GameChecker checker;
    // Set on every call, so a sink changed by a test is put back the next time a helper fetches
    // the checker.
    checker.reader.sink = &testsink();
    return checker;
}

TestChecker::TestChecker() { reader.sink = &testsink(); }

// The tests' position is the test checker's here: a position set up by
// hand is the one the game checker's parts read, and a scanned game's is
// the one the tests look at.
Position &position = testchecker().pos;

namespace {

// The vector is constructed before the exit handler is registered. Exit runs these in reverse
// order, so the handler still finds the list alive.
std::vector<std::string> &madefiles() {
    static std::vector<std::string> files;
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit([] {
            for (const std::string &f : madefiles()) unlink(f.c_str());
        });
    }
    return files;
}

}  // namespace

std::string tempfile(const std::string &text) {
    char name[] = "/tmp/pgntestXXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    if (fd < 0) return "";
    size_t done = 0;
    // write may take only part of the text, so each round goes on from done. An error ends the
    // loop, and the path is still returned and registered for removal.
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
    madefiles().push_back(name);
    return name;
}

OpenReader::OpenReader(const std::string &text) {
    std::string path = tempfile(text);
    in = new InStream;
    EXPECT_EQ(streamopen(in, path.c_str()), 0);
    PgnReader &rd = testchecker().reader;
    pgnreset(rd, in, "test");
    pgngetc(rd);
    pgngetline(rd);
}

OpenReader::~OpenReader() {
    streamclose(in);
    delete in;
}

// Both outputs are appended to, not cleared. "50%\rdone  \n" gives progress "50%" and message
// "done"; a CR LF pair gives a progress piece and then an empty message. Text after the last line
// end counts as a message.
void splitstderr(const std::string &err, std::vector<std::string> *messages, std::vector<std::string> *progress) {
    size_t start = 0;
    while (start < err.size()) {
        size_t end = err.find_first_of("\r\n", start);
        if (end == std::string::npos) end = err.size();
        std::string piece = err.substr(start, end - start);
        if (end < err.size() && err[end] == '\r') {
            progress->push_back(piece);
        } else {
            while (!piece.empty() && piece.back() == ' ') piece.pop_back();
            messages->push_back(piece);
        }
        start = end + 1;
    }
}

namespace {

ScanRun scanwith(GameChecker &checker, const std::string &path, uint32_t verbose, RunOutputs *outputs,
                 ScanThreads threads = {}) {
    ScanRun run{};
    Captured c = capture([&] { run.rc = scanpgn(checker, path.c_str(), verbose, outputs, threads); });
    run.out = c.out;
    splitstderr(c.err, &run.messages, &run.progress);
    return run;
}

}  // namespace

ScanRun scanpath(const std::string &path, uint32_t verbose, RunOutputs *outputs, ScanThreads threads) {
    return scanwith(testchecker(), path, verbose, outputs, threads);
}

ScanRun scantext(const std::string &text, uint32_t verbose, RunOutputs *outputs) {
    return scanwith(testchecker(), tempfile(text), verbose, outputs);
}

ScanRun scanpath(GameChecker &checker, const std::string &path, uint32_t verbose) {
    return scanwith(checker, path, verbose, nullptr);
}

ScanRun scantext(GameChecker &checker, const std::string &text, uint32_t verbose) {
    return scanwith(checker, tempfile(text), verbose, nullptr);
}

std::vector<std::string> warnings(const ScanRun &run) {
    std::vector<std::string> w;
    for (const std::string &m : run.messages) {
        // rfind with position 0 matches only at the start of the message. The second phrase keeps
        // other messages that merely begin with "Read " or "Got ".
        if (m.rfind("Scanning file ", 0) == 0 || (m.rfind("Read ", 0) == 0 && m.find(" games with ") != std::string::npos) || m.rfind("Got max. ", 0) == 0 ||
            (m.rfind("Got ", 0) == 0 && m.find(" legal moves in ") != std::string::npos))
            continue;
        w.push_back(m);
    }
    return w;
}


// A CR already in text stays, so "a\r\n" with end "\r\n" becomes "a\r\r\n".
std::string withlineends(const std::string &text, const std::string &end) {
    std::string r;
    for (char c : text) {
        if (c == '\n') r += end;
        else r += c;
    }
    return r;
}
