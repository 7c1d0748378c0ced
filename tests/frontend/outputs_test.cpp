// The program's outputs as a user meets them: every failed write (a full
// device, a file-size limit) ends the run with one message naming what
// failed; the report, good and bad files on FIFOs, standard output and
// given descriptors; --force; and a check that Ctrl-C stopped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "childrun.h"

namespace {

const std::string GOOD = "[Event \"a\"]\n[Result \"0-1\"]\n\n1. e4 e5 2. Nf3 Nc6 0-1\n\n";
const std::string FAULTY = "[Event \"b\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 0-1\n\n";

std::string repeated(const std::string &text, int times) {
    std::string all;
    for (int i = 0; i < times; i++) all += text;
    return all;
}

// The number after "name": in the report's last line.
long summaryfigure(const std::string &report, const std::string &name) {
    const size_t line = report.rfind("{\"summary\"");
    if (line == std::string::npos) return -1;
    const size_t at = report.find("\"" + name + "\": ", line);
    return at == std::string::npos ? -1 : atol(report.c_str() + at + name.size() + 4);
}

struct FailureCase {
    const char *name;
    std::vector<std::string> args;
    const char *outpath, *errpath;
    long limit;
    const char *message;  // on standard error
};

TEST(OutputFailures, AFailedWriteEndsTheRunNamingWhatFailed) {
    const FailureCase cases[] = {
        {"stdout on a full device", {"games.pgn", "-q"}, "/dev/full", "", -1,
         "Got error from write to standard output !\nwrite: No space left on device\n***** Error exit *****\n"},
        {"stdout under a size limit", {"games.pgn", "-q", "-v1"}, "out.txt", "", 3000,
         "Got error from write to standard output !\nwrite: File too large\n"},
        {"good file under a size limit", {"games.pgn", "-q", "--good=g.pgn", "--report=r.json"}, "", "", 3000,
         "Got error from write to good file g.pgn !\nwrite: File too large\n***** Error exit *****\n"},
        // More than one buffer of games: the failure is found while the scan goes on.
        {"good file under a size limit, a long file", {"long.pgn", "-q", "--good=g.pgn", "--report=r.json"}, "", "",
         3000, "Got error from write to good file g.pgn !\nwrite: File too large\n***** Error exit *****\n"},
        {"report under a size limit", {"faulty.pgn", "-q", "--report=r.json"}, "", "", 3000,
         "Got error from write to report file r.json !\nwrite: File too large\n"},
        {"stderr on a full device", {"games.pgn", "-q"}, "", "/dev/full", -1, ""},
    };
    for (const FailureCase &k : cases) {
        const std::string dir = scratchfolder();
        writefile(dir + "/games.pgn", repeated(GOOD, 200));
        writefile(dir + "/faulty.pgn", repeated(FAULTY, 200));
        writefile(dir + "/long.pgn", repeated(GOOD, 40000));
        ChildRun run;
        run.args = k.args;
        run.outpath = k.outpath;
        run.errpath = k.errpath;
        run.filelimit = k.limit;
        const ChildResult r = runchild(run, dir);
        EXPECT_EQ(r.status, 1) << k.name << r.err;
        EXPECT_NE(r.err.find(k.message), std::string::npos) << k.name << r.err;
        EXPECT_EQ(occurrences(r.err, "Got error from write"), *k.errpath ? 0u : 1u) << k.name;
        if (!*k.errpath) {
            EXPECT_EQ(r.err.substr(r.err.size() - 23), "***** Error exit *****\n") << k.name;
        }
        // What the outputs hold: whole games and whole lines only.
        const std::string good = readfile(dir + "/g.pgn"), bad = readfile(dir + "/b.pgn");
        EXPECT_EQ(good.size() % GOOD.size(), 0u) << k.name;
        EXPECT_EQ(bad.size() % FAULTY.size(), 0u) << k.name;
        const std::string report = readfile(dir + "/r.json");
        EXPECT_TRUE(report.empty() || report.back() == '\n') << k.name;
        if (k.args.size() > 2 && k.args[2] == "--good=g.pgn") {
            EXPECT_GT(good.size(), 0u);
            EXPECT_LE(good.size(), 3000u);
            EXPECT_NE(report.find(", \"error\": \"good file g.pgn: File too large\"}}\n"), std::string::npos) << report;
        }
        if (k.args.size() > 2 && k.args[2] == "--report=r.json") {
            EXPECT_EQ(report.find("summary"), std::string::npos);  // it could not be written
            EXPECT_EQ(occurrences(report, "\n"), occurrences(report, "]}\n"));
        }
        removefolder(dir);
    }
}

TEST(OutputFailures, AFailedWLeavesNoFileAndTheSessionGoesOn) {
    const std::string dir = scratchfolder();
    ChildRun run;
    run.input = "w x.fen\ne 1\nq\n";
    run.filelimit = 0;
    const ChildResult r = runchild(run, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Got error from write to FEN file: x.fen !\nwrite: File too large\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("enodes = 20"), std::string::npos);
    struct stat status;
    EXPECT_NE(stat((dir + "/x.fen").c_str(), &status), 0);
    removefolder(dir);
}

// The good games on standard output fail while -j merges its pieces: the
// summary names the failure and stands where the scan stood (every game
// here is 5 lines and 53 bytes, 4 moves, every tenth faulty), the report
// and the page (its chart of game lengths too) are -j1's, and the bad file
// holds whole faulty games.
TEST(OutputFailures, AFailureWhileThePiecesMergeLeavesATrueSummary) {
    std::string mixed;
    for (int i = 0; i < 400; i++) mixed += repeated(GOOD, 9) + FAULTY;
    // Pieces of a few games each, so that the failure lands in a merge.
    setenv("CHESSCHECK_PIECE_BYTES", "2048", 1);
    std::string single, singlepage;
    for (const char *jobs : {"-j1", "-j2", "-j4"}) {
        const std::string dir = scratchfolder();
        writefile(dir + "/mixed.pgn", mixed);
        ChildRun run;
        run.args = {"mixed.pgn", "-q", "--report=r.json", "--html=p.html", "--good=-", "--bad=b.pgn", jobs};
        run.outpath = "out.pgn";
        run.filelimit = 40000;  // the report and the page stay below it
        const ChildResult r = runchild(run, dir);
        EXPECT_EQ(r.status, 1) << jobs;
        EXPECT_NE(r.err.find("Got error from write to standard output !\nwrite: File too large\n"), std::string::npos)
            << jobs;
        const std::string report = readfile(dir + "/r.json");
        EXPECT_NE(report.find("\"error\": \"standard output: File too large\"}}\n"), std::string::npos) << jobs;
        const long games = summaryfigure(report, "games");
        EXPECT_GT(games, 700) << jobs;
        EXPECT_EQ(summaryfigure(report, "lines"), 5 * games + 4) << jobs;
        EXPECT_EQ(summaryfigure(report, "bytes"), 53 * (games + 1)) << jobs;
        EXPECT_EQ(summaryfigure(report, "moves"), 4 * (games + 1)) << jobs;
        EXPECT_EQ(summaryfigure(report, "faulty"), games / 10) << jobs;
        const std::string page = readfile(dir + "/p.html");
        EXPECT_NE(page.find("</html>"), std::string::npos) << jobs;
        if (single.empty()) {
            single = report;
            singlepage = page;
        }
        EXPECT_EQ(report, single) << jobs;
        EXPECT_TRUE(page == singlepage) << jobs;
        const std::string bad = readfile(dir + "/b.pgn");
        EXPECT_EQ(bad.size() % FAULTY.size(), 0u) << jobs;
        EXPECT_EQ(occurrences(bad, "[Event \"b\"]"), bad.size() / FAULTY.size()) << jobs;
        removefolder(dir);
    }
    unsetenv("CHESSCHECK_PIECE_BYTES");
}

// The report on standard output fails while a game's line is written, its
// bytes not yet split: the good and bad files end at the game before, or
// the game itself, in its own file, never the next game (nor the rest of
// a merged piece) in the wrong one; -j leaves -j1's files.
TEST(OutputFailures, AFailedReportLeavesEachGameInItsOwnFile) {
    setenv("CHESSCHECK_PIECE_BYTES", "2048", 1);
    std::string singlegood, singlebad;
    for (const char *jobs : {"-j1", "-j2", "-j4"}) {
        const std::string dir = scratchfolder();
        writefile(dir + "/alternate.pgn", repeated(GOOD + FAULTY, 2000));
        ChildRun run;
        run.args = {"alternate.pgn", "-q", "--report=-", "--good=g.pgn", "--bad=b.pgn", jobs};
        run.outpath = "r.json";
        run.filelimit = 100000;  // the report's second buffer fails
        const ChildResult r = runchild(run, dir);
        EXPECT_EQ(r.status, 1) << jobs;
        EXPECT_NE(r.err.find("Got error from write to standard output !\nwrite: File too large\n"), std::string::npos)
            << jobs;
        const std::string good = readfile(dir + "/g.pgn"), bad = readfile(dir + "/b.pgn");
        EXPECT_GT(good.size(), 0u) << jobs;
        EXPECT_EQ(good, repeated(GOOD, int(good.size() / GOOD.size()))) << jobs;
        EXPECT_EQ(bad, repeated(FAULTY, int(bad.size() / FAULTY.size()))) << jobs;
        if (singlegood.empty()) {
            singlegood = good;
            singlebad = bad;
        }
        EXPECT_EQ(good.size(), singlegood.size()) << jobs;
        EXPECT_EQ(bad.size(), singlebad.size()) << jobs;
        removefolder(dir);
    }
    unsetenv("CHESSCHECK_PIECE_BYTES");
}

TEST(OutputFiles, AReportGoesToAFifoStandardOutputOrAGivenDescriptor) {
    const std::string dir = scratchfolder();
    writefile(dir + "/faulty.pgn", repeated(FAULTY, 3));
    const std::string fifo = dir + "/r.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Held open for reading, so that the program's open does not wait.
    const int fiforead = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    int given[2];
    ASSERT_EQ(pipe(given), 0);
    const struct {
        std::string option;
        int source;  // where the report is read, -1 for standard output
    } cases[] = {{"--report=r.fifo", fiforead}, {"--report=/dev/stdout", -1}, {"--report=-", -1},
                 {"--report=/dev/fd/5", given[0]}};
    for (const auto &k : cases) {
        ChildRun run;
        run.args = {"faulty.pgn", "-q", "-v0", k.option};
        run.givenfd = given[1];
        const ChildResult r = runchild(run, dir);
        EXPECT_EQ(r.status, 0) << k.option << r.err;
        std::string report = r.out;
        if (k.source >= 0) {
            char buffer[65536];
            const ssize_t n = read(k.source, buffer, sizeof buffer);
            report.assign(buffer, n > 0 ? size_t(n) : 0);
        }
        EXPECT_EQ(occurrences(report, "{\"game\": "), 3u) << k.option << report;
        EXPECT_EQ(summaryfigure(report, "faulty"), 3) << k.option << report;
    }
    close(fiforead);
    close(given[0]);
    close(given[1]);
    removefolder(dir);
}

TEST(OutputFiles, ForceOverwritesAnExistingReport) {
    const std::string dir = scratchfolder();
    writefile(dir + "/games.pgn", repeated(GOOD, 2));
    writefile(dir + "/r.json", "an older report\n");
    ChildRun run;
    run.args = {"games.pgn", "-q", "--report=r.json"};
    ChildResult r = runchild(run, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Output file: r.json already exists !"), std::string::npos);
    EXPECT_EQ(readfile(dir + "/r.json"), "an older report\n");
    run.args.push_back("--force");
    r = runchild(run, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string report = readfile(dir + "/r.json");
    EXPECT_EQ(report.find("older"), std::string::npos);
    EXPECT_EQ(summaryfigure(report, "games"), 2);
    removefolder(dir);
}

// A compressed file cut short: the summary names the failure, the good
// file holds the whole games read before it.
TEST(OutputFiles, AnInputThatFailsEndsTheReportWithWhatFailed) {
    const std::string dir = scratchfolder();
    const std::string games = repeated(GOOD, 3000), path = dir + "/cut.pgn.gz";
    gzFile gz = gzopen(path.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    gzwrite(gz, games.data(), unsigned(games.size()));
    gzclose(gz);
    const std::string whole = readfile(path);
    writefile(path, whole.substr(0, whole.size() / 2));
    ChildRun run;
    run.args = {"cut.pgn.gz", "-q", "--report=r.json", "--good=g.pgn"};
    const ChildResult r = runchild(run, dir);
    EXPECT_EQ(r.status, 1);
    const std::string report = readfile(dir + "/r.json"), good = readfile(dir + "/g.pgn");
    EXPECT_NE(report.find(", \"error\": \"Got error from gzip decompression of file cut.pgn.gz in line "),
              std::string::npos)
        << report;
    EXPECT_EQ(summaryfigure(report, "faulty"), 0) << report;
    EXPECT_GT(summaryfigure(report, "games"), 0);
    EXPECT_EQ(good, repeated(GOOD, int(summaryfigure(report, "games"))));
    removefolder(dir);
}

// A check of endless input stopped by Ctrl-C: the report ends with its
// summary marked interrupted, the good file holds whole games, and the
// program ends as by the signal.
// With -j in pieces of a few games, the stop lands in a merge as often as
// not: the summary still stands where the scan stood.
TEST(OutputFiles, ACheckStoppedByCtrlCFinishesItsOutputs) {
    setenv("CHESSCHECK_PIECE_BYTES", "4096", 1);
    for (const char *jobs : {"-j1", "-j4"}) {
        const std::string dir = scratchfolder();
        pid_t writer;
        const int input = endlessinput(GOOD + FAULTY, &writer);
        ChildRun run;
        run.args = {"/dev/fd/5", "-q", "--report=r.json", "--good=g.pgn", "--bad=b.pgn", jobs};
        run.givenfd = input;
        run.interruptms = 400;
        const ChildResult r = runchild(run, dir);
        endwriter(writer);
        close(input);
        EXPECT_EQ(r.status, 128 + SIGINT) << jobs << r.err;
        EXPECT_NE(r.err.find("*** Interrupted !"), std::string::npos) << jobs;
        const std::string report = readfile(dir + "/r.json"), good = readfile(dir + "/g.pgn"),
                          bad = readfile(dir + "/b.pgn");
        EXPECT_NE(report.find(", \"interrupted\": true}}\n"), std::string::npos)
            << jobs << report.substr(report.size() - 300);
        const long games = summaryfigure(report, "games"), faulty = summaryfigure(report, "faulty");
        EXPECT_GT(games, 0) << jobs;
        // Every game is 5 lines and 53 bytes; the reader stands in the blank line after the last.
        EXPECT_EQ(summaryfigure(report, "lines"), 5 * games - 1) << jobs;
        EXPECT_EQ(summaryfigure(report, "bytes"), 53 * games) << jobs;
        EXPECT_EQ(long(good.size() / GOOD.size()), games - faulty) << jobs;
        EXPECT_EQ(long(bad.size() / FAULTY.size()), faulty) << jobs;
        EXPECT_EQ(good, repeated(GOOD, int(games - faulty))) << jobs;
        EXPECT_EQ(bad, repeated(FAULTY, int(faulty))) << jobs;
        removefolder(dir);
    }
    unsetenv("CHESSCHECK_PIECE_BYTES");
}

}  // namespace
