// Ctrl-C during long work: the built program runs as a child, the test sends
// SIGINT while a count or a mate search runs, and then checks that the work
// stopped, the position is sound (C), and the same command again gives the
// full result.
#include <gtest/gtest.h>

#include "childrun.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

namespace {

struct Child {
    pid_t pid = -1;
    int in = -1, out = -1;  // its stdin, and its stdout and stderr together
    std::string seen;       // all it printed so far

    explicit Child(const char *file) : Child(file != nullptr ? std::vector<std::string>{file} : std::vector<std::string>{}) {}
    explicit Child(const std::vector<std::string> &args) {
        int a[2], b[2];
        EXPECT_EQ(pipe(a), 0);
        EXPECT_EQ(pipe(b), 0);
        pid = fork();
        if (pid == 0) {
            dup2(a[0], 0);
            dup2(b[1], 1);
            dup2(b[1], 2);
            close(a[0]);
            close(a[1]);
            close(b[0]);
            close(b[1]);
            std::vector<char *> argv{const_cast<char *>("chesscheck")};
            for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(CHESSCHECK_BINARY, argv.data());
            _exit(127);
        }
        close(a[0]);
        close(b[1]);
        in = a[1];
        out = b[0];
    }
    void send(const std::string &text) { EXPECT_EQ(write(in, text.data(), text.size()), ssize_t(text.size())); }
    // Reads until what has been seen contains text; false at the end or after 60 s.
    bool waitfor(const std::string &text) {
        for (int rounds = 0; seen.find(text) == std::string::npos; rounds++) {
            pollfd p{out, POLLIN, 0};
            if (rounds > 600 || poll(&p, 1, 100) < 0) return false;
            if (!(p.revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(out, buffer, sizeof buffer);
            if (n <= 0) return false;
            seen.append(buffer, size_t(n));
        }
        return true;
    }
    int finish() {
        close(in);
        waitfor("\x04never");  // read to the end
        close(out);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

std::string writefen(const char *fen) {
    const std::string path = "/tmp/chesscheck-interrupt-" + std::to_string(getpid()) + ".fen";
    FILE *f = fopen(path.c_str(), "w");
    fprintf(f, "%s\n", fen);
    fclose(f);
    return path;
}

struct Case {
    const char *name;
    const char *fen;
    const char *command;
    const char *started;  // printed once the work is well under way
    const char *full;     // printed only when the work ran to its end
};

TEST(Interrupt, CtrlCStopsTheWorkAndKeepsThePosition) {
    const Case cases[] = {
        {"perft", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e 6\n", "nodes in ",
         "enodes = 119060324"},
        {"mate search", "r2q1rk1/pp1b1ppp/2n1pn2/3p4/3P4/2PBPN2/P1Q2PPP/R1B2RK1 w - - 0 1", "m 5\n",
         "Testing move 2 ", "res = "},
    };
    for (const Case &k : cases) {
        const std::string fen = writefen(k.fen);
        Child c(fen.c_str());
        ASSERT_TRUE(c.waitfor("(0): ")) << k.name;
        c.send(k.command);
        ASSERT_TRUE(c.waitfor(k.started)) << k.name << c.seen;
        kill(c.pid, SIGINT);
        ASSERT_TRUE(c.waitfor("*** Interrupted !")) << k.name << c.seen;
        EXPECT_EQ(c.seen.find(k.full), std::string::npos) << k.name;
        c.send(std::string("C\n") + k.command);
        EXPECT_TRUE(c.waitfor(k.full)) << k.name << c.seen;
        c.send("q\n");
        EXPECT_EQ(c.finish(), 0) << k.name;
        EXPECT_NE(c.seen.find("Check OK !"), std::string::npos) << k.name;
        EXPECT_EQ(c.seen.find("Hashing error"), std::string::npos) << k.name;
        unlink(fen.c_str());
    }
}

// R of a FIFO that no writer opens waits in the open, R of /dev/zero reads
// without end: Ctrl-C stops each, the second after a pause of more than a
// second, and the session goes on.
TEST(Interrupt, CtrlCStopsAScanThatWaitsOrNeverEnds) {
    const std::string fifo = "/tmp/chesscheck-interrupt-" + std::to_string(getpid()) + ".fifo";
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Child c(nullptr);
    ASSERT_TRUE(c.waitfor("(0): "));
    c.send("R " + fifo + "\n");
    usleep(300000);
    kill(c.pid, SIGINT);
    ASSERT_TRUE(c.waitfor("*** Interrupted !\nWhite 1 (0): ")) << c.seen;
    usleep(1500000);
    c.seen.clear();
    c.send("R /dev/zero\n");
    ASSERT_TRUE(c.waitfor("Line 1 too long !")) << c.seen;
    kill(c.pid, SIGINT);
    ASSERT_TRUE(c.waitfor("*** Interrupted !\nWhite 1 (0): ")) << c.seen;
    c.send("q\n");
    EXPECT_EQ(c.finish(), 0);
    unlink(fifo.c_str());
}

TEST(Interrupt, CtrlCAtThePromptEndsTheProgram) {
    Child c(nullptr);
    ASSERT_TRUE(c.waitfor("(0): "));
    kill(c.pid, SIGINT);
    int status = 0;
    waitpid(c.pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    close(c.in);
    close(c.out);
}

// Every Ctrl-C during work stops it, also one that comes well after an
// earlier one: R of endless zero bytes, then R of a FIFO that never ends,
// each stopped, and each with its report summary marked interrupted.
TEST(Interrupt, EveryCtrlCStopsTheWorkOfItsOwn) {
    const std::string dir = scratchfolder();
    const std::string report = dir + "/r.json", fifo = dir + "/games.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Child c(std::vector<std::string>{"--report=" + report});
    ASSERT_TRUE(c.waitfor("(0): "));
    c.send("R /dev/zero\n");
    usleep(300000);
    kill(c.pid, SIGINT);
    ASSERT_TRUE(c.waitfor("*** Interrupted !")) << c.seen;
    usleep(1500000);
    // The FIFO's writer: games until the reader goes away.
    const pid_t writer = fork();
    if (writer == 0) {
        signal(SIGPIPE, SIG_DFL);
        const int fd = open(fifo.c_str(), O_WRONLY);
        const std::string game = "[Event \"a\"]\n\n1. e4 e5 1/2-1/2\n\n";
        for (;;)
            if (write(fd, game.data(), game.size()) < 0) _exit(0);
    }
    c.seen.clear();
    c.send("R " + fifo + "\n");
    ASSERT_TRUE(c.waitfor("Scanning file " + fifo)) << c.seen;
    usleep(300000);
    kill(c.pid, SIGINT);
    EXPECT_TRUE(c.waitfor("*** Interrupted !")) << c.seen;
    kill(writer, SIGTERM);
    waitpid(writer, nullptr, 0);
    c.send("q\n");
    EXPECT_EQ(c.finish(), 0);
    const std::string text = readfile(report);
    EXPECT_EQ(occurrences(text, "\"interrupted\": true}}\n"), 2u) << text;
    EXPECT_NE(text.find("\"file\": \"/dev/zero\", \"games\": 0,"), std::string::npos) << text;
    removefolder(dir);
}

}  // namespace
