// The file named on the command line is read once from its first byte: the
// built program checks the same games through a pipe, a FIFO and a regular
// file, and a byte-order mark changes nothing but the byte count. The
// program runs as a child with the test as the writer.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string GAMES = "[Event \"a\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n\n[Event \"b\"]\n\n1. d4 d5 1/2-1/2\n";

struct ChildRun {
    int status;
    std::string err;
};

// Reads a descriptor to its end.
std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, size_t(n));
    }
    return text;
}

void writeall(int fd, const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
}

// Runs the program on path with -q; stdin is the read end of a pipe fed
// with input (when feed is set), stderr is returned.
ChildRun runprogram(const std::string &path, bool feed, const std::string &input,
                    const std::string &fifo = std::string()) {
    int in[2], err[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(err), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        dup2(err[1], 2);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(in[0]);
        close(in[1]);
        close(err[0]);
        close(err[1]);
        execl(CHESSCHECK_BINARY, "chesscheck", path.c_str(), "-q", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(err[1]);
    signal(SIGPIPE, SIG_IGN);
    if (feed) writeall(in[1], input);
    if (!fifo.empty()) {
        const int w = open(fifo.c_str(), O_WRONLY);
        EXPECT_GE(w, 0);
        writeall(w, input);
        close(w);
    }
    close(in[1]);
    ChildRun run{0, drain(err[0])};
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The messages after the "Scanning file" line, padding removed.
std::string report(const std::string &err) {
    std::string out;
    size_t at = err.find('\n');
    while (at != std::string::npos && at + 1 < err.size()) {
        size_t end = err.find('\n', at + 1);
        std::string line = err.substr(at + 1, end - at - 1);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
        at = end;
    }
    return out;
}

std::string firstline(const std::string &err) {
    std::string line = err.substr(0, err.find('\n'));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::string tempname(const char *suffix) {
    return std::string("/tmp/chesscheck-input-") + std::to_string(getpid()) + suffix;
}

TEST(FileInput, PipeFifoAndFileGiveTheSameCheck) {
    const std::string expected = "Read 2 games with 6 moves, 7 lines, " + std::to_string(GAMES.size()) +
                                 " bytes !\nGot max. 4 moves in game 1 before line 3 !\n";

    const std::string file = tempname(".pgn");
    FILE *f = fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(GAMES.data(), 1, GAMES.size(), f);
    fclose(f);
    ChildRun plain = runprogram(file, false, "");
    unlink(file.c_str());
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(report(plain.err), expected);

    // Through a pipe nothing is lost to the FEN probe, and the size is unknown.
    ChildRun piped = runprogram("/dev/stdin", true, GAMES);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(firstline(piped.err), "Scanning file /dev/stdin of unknown size !");
    EXPECT_EQ(report(piped.err), expected);

    // A FIFO is opened once: the program waits for its writer and never hangs.
    const std::string fifo = tempname(".fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChildRun fromfifo = runprogram(fifo, false, GAMES, fifo);
    unlink(fifo.c_str());
    EXPECT_EQ(fromfifo.status, 0);
    EXPECT_EQ(report(fromfifo.err), expected);
}

TEST(FileInput, ByteOrderMarkIsPassedOver) {
    const std::string text = "\xEF\xBB\xBF" + GAMES;
    ChildRun run = runprogram("/dev/stdin", true, text);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(report(run.err), "Read 2 games with 6 moves, 7 lines, " + std::to_string(text.size()) +
                                   " bytes !\nGot max. 4 moves in game 1 before line 3 !\n");
}

}  // namespace
