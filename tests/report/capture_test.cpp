// A captured run replayed prints what the direct run printed, byte for byte
// and in the same order, with both streams written into one file: stdout
// fully buffered and flushed only where the program flushed it, stderr at
// once. The runs happen in children, whose streams the test sets up fresh.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "report/capture.h"
#include "report/replay.h"
#include "report/report.h"

namespace {

// What a worker might print: echo text in small writes, messages, a raw
// stderr line while stdout holds text, a flush before stderr, a message
// with a game number, and more stdout than the stream's buffer holds.
void script(MessageSink &sink, uint64_t game) {
    printout(sink, "\n[Event \"x\"]\n");
    for (int i = 0; i < 40; i++) printout(sink, " %d. e4", i + 1);
    report(sink, "*** Warning: first in line %d !\n", 3);
    printout(sink, "pending");
    printerr(sink, "Illegal FEN notation (Char. x at pos 2) !\n");
    printout(sink, " more\n");
    flushstdout(sink);
    printerr(sink, "Error number 4 in fentail !\n");
    reportcount(sink, "*** Warning: No result in game %lu before line %lu !\n", game, 12);
    printout(sink, "%s", std::string(2000, 'x').c_str());
    printout(sink, "tail");
}

// Runs body in a child whose stdout (a 256-byte buffer) and stderr both
// write to one new file; returns the file's content.
template <typename Body>
std::string runinchild(Body body) {
    char name[] = "/tmp/capturetestXXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        stdout = fdopen(dup(fd), "w");
        static char buffer[256];
        setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
        stderr = fdopen(dup(fd), "w");
        setvbuf(stderr, nullptr, _IONBF, 0);
        body();
        fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(fd);
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    unlink(name);
    return s.str();
}

TEST(Capture, ReplayPrintsWhatTheDirectRunPrinted) {
    const std::string direct = runinchild([] {
        MessageSink sink{};
        script(sink, 13);
    });
    const std::string replayed = runinchild([] {
        CaptureBuffer buffer{};
        MessageSink worker{};
        worker.capture = &buffer;
        script(worker, 3);
        MessageSink merger{};
        size_t at = 0;
        CaptureRecord record;
        while (capturenext(buffer.data, buffer.size, &at, &record) == 1) capturereplay(merger, record, 10);
    });
    EXPECT_EQ(replayed, direct);
    // The raw stderr line overtakes the unflushed "pending"; the flush puts
    // " more" before the fentail line.
    EXPECT_NE(direct.find("Illegal FEN notation (Char. x at pos 2) !\npending more\nError number 4"),
              std::string::npos);
    EXPECT_NE(direct.find("No result in game 13 before line 12 !"), std::string::npos);
}

}  // namespace
