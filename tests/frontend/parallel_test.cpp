// -j changes the time a check takes and never what it prints: the built
// program checks small files with -j1 and with -j4 cut into pieces of a few
// bytes (so every game is a piece), and both runs print the same bytes on
// each stream, in the same order when both streams go to one file, with
// the same exit status, and write the same collection files (--report,
// --good, --bad, --html). Ctrl-C stops a scan on threads, and a worker
// that throws leaves its piece to the merging thread. The files hold what makes cutting hard: faults that
// give games up, garbage, FEN tags good and bad, a comment with a blank line
// and a tag line in it, a form feed that keeps a header going where a cut
// is proposed, CR and CR LF line ends; a compressed copy shows the progress
// percentages, a corrupt one the fault's messages, and the command loop
// after the scan starts from the last game.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "childrun.h"
#include "support/compress.h"

namespace {

struct Run {
    int status;
    std::string out;
    std::string err;
    std::string both;  // stdout and stderr written into one file
};

std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string tempname(const std::string &what) {
    return "/tmp/chesscheck-parallel-" + std::to_string(getpid()) + "-" + what;
}

// The collection files a run writes, by their option.
const char *const COLLECTED[] = {"--report", "--good", "--bad", "--html"};

// Runs the program with args, piece bytes in the environment (none when
// empty) and input on stdin, once with stdout and stderr apart and once
// into one file. With collect, the first run writes the collection files
// (without the page unless page), which come back in out after a line of
// their own.
Run runprogram(const std::vector<std::string> &args, const std::string &piece, const std::string &input,
               bool collect = false, bool page = true) {
    const std::string in = tempname("stdin"), out = tempname("out"), err = tempname("err");
    std::vector<std::string> all = args;
    for (const char *option : COLLECTED) {
        if (!collect || (!page && std::string(option) == "--html")) break;
        // A file left by a run that died would be refused.
        unlink(tempname(option + 2).c_str());
        all.push_back(std::string(option) + "=" + tempname(option + 2));
    }
    writefile(in, input);
    Run run{};
    for (int merged = 0; merged < 2; merged++) {
        fflush(stdout);
        fflush(stderr);
        const pid_t child = fork();
        if (child == 0) {
            const int i = open(in.c_str(), O_RDONLY);
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = merged ? o : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(i, 0);
            dup2(o, 1);
            dup2(e, 2);
            if (piece.empty()) unsetenv("CHESSCHECK_PIECE_BYTES");
            else setenv("CHESSCHECK_PIECE_BYTES", piece.c_str(), 1);
            std::vector<char *> argv{const_cast<char *>("chesscheck")};
            for (const std::string &a : merged ? args : all) argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(CHESSCHECK_BINARY, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (merged) {
            run.both = slurp(out);
        } else {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.out = slurp(out);
            run.err = slurp(err);
            for (const char *option : COLLECTED) {
                if (!collect || (!page && std::string(option) == "--html")) break;
                run.out += std::string("\n--- ") + option + "\n" + slurp(tempname(option + 2));
                unlink(tempname(option + 2).c_str());
            }
        }
    }
    unlink(in.c_str());
    unlink(out.c_str());
    unlink(err.c_str());
    return run;
}

// Expects the -j4 (or jobs) runs at the given piece sizes to print what -j1 prints.
void expectsameoutput(const std::string &what, const std::vector<std::string> &args,
                      const std::vector<std::string> &pieces, const std::string &input = "",
                      const std::string &jobs = "-j4", bool collect = false, bool page = true) {
    std::vector<std::string> single = args, parallel = args;
    single.push_back("-j1");
    parallel.push_back(jobs);
    const Run one = runprogram(single, "", input, collect, page);
    for (const std::string &piece : pieces) {
        const Run four = runprogram(parallel, piece, input, collect, page);
        const std::string label = what + ", pieces of " + piece + " bytes";
        EXPECT_EQ(four.status, one.status) << label;
        EXPECT_EQ(four.out, one.out) << label;
        EXPECT_EQ(four.err, one.err) << label;
        EXPECT_EQ(four.both, one.both) << label;
    }
}

const std::string GOOD = "[Event \"a\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n\n";

// One game of each fault and of each hard place for a cut.
const std::string FAULTS =
    GOOD + "[Event \"illegal\"]\n\n1. e4 e5 2. Ke3 Nc6 1-0\n\n" + "[Event \"no result\"]\n\n1. d4 d5 2. c4\n\n" +
    "[Event \"side\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 x - - 0 1\"]\n\n1. e4 *\n\n" +
    "[Event \"placement\"]\n[FEN \"4k3/8/8/8/8/8/4X3/4K3 w - - 0 1\"]\n\n1. e4 *\n\n" +
    "[Event \"castling\"]\n[FEN \"4k3/8/8/8/8/8/8/4K2R w Q - 0 1\"]\n\n1. Kd1 *\n\n" +
    "[Event \"fen\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n[Result \"1/2-1/2\"]\n\n1. e4 Kd7 2. e5 1/2-1/2\n\n" +
    "garbage ( not a game\n\n" + "[Event \"mate\"]\n[Result \"0-1\"]\n\n1. f3 e5 2. g4 Qh4# 1-0\n\n" +
    "[Event \"comment\"]\n\n1. e4 {a comment\n\n[Event \"x\"]\nstill} e5 1-0\n\n" +
    "[Event \"star\"]\n\n1. e4 *\n\n[Event \"no moves\"]\n[Result \"1-0\"]\n\n1-0\n\n" +
    "[Event \"form feed\"]\n\f[Site \"b\"]\n[Round \"1\"]\n\n1. e4 e5 0-1\n\n" +
    "[Event \"variation\"]\n\n1. e4 (1. d4 d5 (1... Nf6)) e5 $1 2. Nf3 ; comment\n Nc6 1/2-1/2\n\n" +
    "[Event \"blank in header\"]\n\n[Site \"y\"]\n\n1. e4 e5 1-0\n\n" + "% escape\n[Event \"escape\"]\n\n1. c4 1-0\n\n" +
    "[Event \"number\"]\n\n1. e4 e5 3. Nf3 1-0\n\n" + "[Event \"tag after the end\"]\n1. e4 1-0 [Event \"z\"]\n[Site \"b\"]\n1. d4 *\n\n";

// The forms annotated files use, where a cut may fall inside a comment, a
// variation or a game read without its tags.
const std::string DIALECT =
    GOOD + "[Event \"glued\"]\n\n1. e4{best}e5(1... c5 2. Nf3)2. Nf3$1 Nc6 ! 3. Bb5+- a6 1. ... *\n\n" +
    "[Event \"tags in a comment\"]\n\n1. e4 {see\n\n[Event \"x\"]\n[Site \"y\"]\n\n} e5 1-0\n\n" +
    "\xEF\xBB\xBF[Event \"mark\"]\n\n1. d4 d5 *\n\n" + "[Event \"open\"]\n\n1. e4 {never closed\n\n" + GOOD +
    "1. e4 e5 2. Ke3 *\n\n1. d4 *\n\n1. c4 *\n\n" + "[Event \"v\"]\n\n1. e4 e5 (1... c5 2. Qxh8) 2. Nf3 *\n\n" +
    "[Variant \"Atomic\"]\n\n1. e4 d5 2. exd5 1-0\n\n" + "[FEN \"4k3/8/8/8/8/8/8/2K4R w Kk - 0 1\"]\n\n19. Rh8# 1-0\n\n";

std::string withlineends(const std::string &text, const std::string &end) {
    std::string r;
    for (char c : text) r += c == '\n' ? end : std::string(1, c);
    return r;
}

// Bytes of every kind, tag-like lines among them, between games.
std::string garbage() {
    std::string text;
    uint32_t state = 2024;
    for (int line = 0; line < 120; line++) {
        if (line % 10 == 0) text += GOOD;
        if (line % 7 == 3) text += "[Event \"g\" junk\n";
        for (int i = 0; i < 30; i++) {
            state = state * 1103515245u + 12345u;
            text += char((state >> 16) & 0xff);
        }
        text += "\n";
    }
    return text;
}

TEST(ParallelScan, SmallFilesPrintTheSameAtEveryLevel) {
    std::string fens;
    for (int i = 0; i < 20; i++)
        fens += "[Event \"f\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n\n1. e4 Kd7 2. e5 Ke6 *\n\n";
    std::string clean;
    for (int i = 0; i < 30; i++) clean += GOOD + "[Event \"b\"]\n\n1. d4 d5 2. c4 e6 1/2-1/2\n\n";
    const struct {
        const char *name;
        std::string text;
    } files[] = {
        {"clean", clean},
        {"faults", FAULTS + FAULTS},
        {"faults, CR LF", withlineends(FAULTS, "\r\n")},
        {"faults, CR", withlineends(FAULTS, "\r")},
        {"annotated forms", DIALECT + DIALECT},
        {"annotated forms, CR LF", withlineends(DIALECT, "\r\n")},
        {"garbage", garbage()},
        {"FEN tags", fens},
        {"no end", FAULTS + "[Event \"last\"]\n\n1. e4 e5"},
        {"one game", GOOD},
        {"empty", ""},
    };
    const std::string path = tempname("games.pgn");
    for (const auto &f : files) {
        writefile(path, f.text);
        for (const char *level : {"-v4", "-v10", "-v126", "-v127"})
            expectsameoutput(std::string(f.name) + " " + level, {path, "-q", level}, {"16", "300"});
    }
    unlink(path.c_str());
}

TEST(ParallelScan, TheCollectionFilesAreTheSame) {
    const struct {
        const char *name;
        std::string text;
    } files[] = {
        {"faults", FAULTS + FAULTS},
        {"faults, CR LF", withlineends(FAULTS, "\r\n")},
        {"annotated forms", DIALECT + DIALECT},
        {"garbage", garbage()},
        {"no end", FAULTS + "[Event \"last\"]\n\n1. e4 e5"},
    };
    const std::string path = tempname("games.pgn");
    for (const auto &f : files) {
        writefile(path, f.text);
        // Without the page the workers close their games themselves.
        for (const char *level : {"-v4", "-v127"})
            for (const bool page : {true, false})
                expectsameoutput(std::string(f.name) + " " + level + (page ? " collected" : " collected, no page"),
                                 {path, "-q", level}, {"16", "300", "4000"}, "", "-j4", true, page);
    }
    unlink(path.c_str());
}

// A scan that never ends (an endless pipe), on the command line and by R:
// Ctrl-C stops it, and R's session goes on from the position before.
TEST(ParallelScan, CtrlCStopsAScanOnThreads) {
    std::string games;
    for (int i = 0; i < 50; i++) games += FAULTS;
    pid_t writer = -1;
    int input = endlessinput(games, &writer);
    ChildRun line;
    line.args = {"/dev/fd/5", "-q", "-j4"};
    line.givenfd = input;
    line.interruptms = 400;
    const ChildResult stopped = runchild(line, "/tmp");
    endwriter(writer);
    close(input);
    EXPECT_NE(stopped.err.find("*** Interrupted !"), std::string::npos) << stopped.err.substr(0, 400);
    EXPECT_EQ(stopped.err.find(" games with "), std::string::npos);

    input = endlessinput(games, &writer);
    ChildRun loop;
    loop.args = {"-j4"};
    loop.input = "e4\nR /dev/fd/5\np\nq\n";
    loop.givenfd = input;
    loop.interruptms = 600;
    const ChildResult session = runchild(loop, "/tmp");
    endwriter(writer);
    close(input);
    EXPECT_EQ(session.status, 0);
    EXPECT_NE(session.err.find("*** Interrupted !"), std::string::npos) << session.err.substr(0, 400);
    // The game p prints is the one of before the scan.
    EXPECT_NE(session.out.find("\n 1. e4 *\n"), std::string::npos) << session.out;
}

// A worker whose check throws (made to here, on every piece after its
// first) leaves the piece to the merging thread: the output is -j1's.
TEST(ParallelScan, AWorkerThatThrowsLeavesItsPieceToTheMerger) {
    const std::string path = tempname("games.pgn");
    writefile(path, FAULTS + FAULTS + FAULTS);
    setenv("CHESSCHECK_WORKER_THROWS", "1", 1);
    expectsameoutput("throwing workers", {path, "-q", "-v127"}, {"16", "300"});
    expectsameoutput("throwing workers, collected", {path, "-q", "-v4"}, {"300"}, "", "-j4", true);
    unsetenv("CHESSCHECK_WORKER_THROWS");
    unlink(path.c_str());
}

TEST(ParallelScan, CompressedAndCorruptFilesAndPipes) {
    std::string text;
    for (int i = 0; i < 90; i++) text += FAULTS;  // past 512 games: progress lines with percentages
    const std::string path = tempname("games.pgn.zst");
    writefile(path, compressed(StreamFormat::ZSTD, text));
    expectsameoutput("zstd", {path, "-q", "-v6"}, {"300", "20000"});
    std::string bad = compressed(StreamFormat::GZIP, text);
    bad[bad.size() / 2] = char(bad[bad.size() / 2] ^ 0x5a);
    writefile(path, bad);
    expectsameoutput("corrupt gzip", {path, "-q", "-v6"}, {"300"});
    EXPECT_EQ(runprogram({path, "-q", "-j4"}, "300", "").status, 1);
    unlink(path.c_str());
    expectsameoutput("pipe", {"/dev/stdin", "-q", "-v127"}, {"300"}, text);
}

// The smallest ring holds 64 KiB: a file of many times that, with CR, LF
// and CR LF lines, goes round it again and again, so that pieces, cut
// lines and the bytes after a game cross the ring's end everywhere. Many
// zstd frames in a row end reads short, so that reads cross it too.
TEST(ParallelScan, AFileManyTimesTheRingGoesRoundIt) {
    const std::string mix = FAULTS + DIALECT + withlineends(FAULTS, "\r\n") + withlineends(DIALECT, "\r");
    const std::string frame = compressed(StreamFormat::ZSTD, mix);
    std::string text, frames;
    while (text.size() < 1200000) {
        text += mix;
        frames += frame;
    }
    const std::string path = tempname("games.pgn");
    writefile(path, text);
    expectsameoutput("round the ring", {path, "-q", "-v6"}, {"300", "4000"});
    writefile(path, frames);
    expectsameoutput("round the ring, zstd frames", {path, "-q", "-v6"}, {"300", "4000"});
    unlink(path.c_str());
}

TEST(ParallelScan, TheCommandLoopGoesOnFromTheLastGame) {
    const std::string path = tempname("games.pgn");
    writefile(path, FAULTS + "[Event \"last\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 *\n");
    expectsameoutput("loop", {path}, {"16", "300"}, "p\nd\nq\n");
    unlink(path.c_str());
}

// Findings of the -j fuzz target: a block read on up to a tag past the cut
// a hunt had found (the hunt then measured a negative span and the scan
// crashed), and last games given up before their set-up, after which the
// command loop went on from another position than -j1 left.
TEST(ParallelScan, FuzzFindingsHold) {
    const std::string path = tempname("games.pgn");
    writefile(path, "t\n[t\"\n{\n[E\"\n1\n[s\"\n1.");
    expectsameoutput("block past the hunted cut", {path, "-q", "-v6"}, {"16", "300", "1048576"});
    writefile(path, "[E\n\n1*\n\n[Event \"glued\"]\n1. e4{g} e5 1-0\n1 d4 d5 0-0 junk\n"
                    "[Event \"stalemate\"]\n[FEN \"7k\n");
    expectsameoutput("last game without set-up", {path}, {"16", "64"}, "p\nd\nq\n");
    unlink(path.c_str());
    // A worker's last game ends on the position that worker had before.
    expectsameoutput("same position", {TEST_DATA_DIR "/pgn/parallel-same-position.pgn", "-v10"}, {"64"},
                     "p\nd\nq\n", "-j3");
}

}  // namespace
