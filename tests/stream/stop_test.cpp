// Ctrl-C in the stream's waits: a child process with the front end's kind
// of SIGINT handler (SA_RESTART, the handler only sets the stop request)
// opens a FIFO that no writer opens, reads a pipe whose writer never
// writes, reads /dev/zero, and decompresses a stream that would make
// terabytes. Each gets a SIGINT after a pause, and each must end at once
// as stopped.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "report/stop.h"
#include "stream/instream.h"
#include "support/compress.h"

namespace {

void onsigint(int) { stoprequested = 1; }

// In the child: one stream opened and read until it fails, which must be a
// stop. The exit code tells the parent which step went wrong.
int readuntilstopped(InStream *s, const char *path, int step) {
    if (streamopen(s, path) == 0) {
        static char buffer[1 << 16];
        while (streamread(s, buffer, sizeof buffer) > 0) {
        }
        streamclose(s);
    }
    if (streamfault(s) != StreamFault::STOPPED || errno != EINTR) return step;
    stoprequested = 0;  // as the front end does when it reports the stop
    return 0;
}

TEST(StreamStop, CtrlCEndsEveryWait) {
    char pattern[] = "/tmp/streamstop.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // 64 MiB of one byte packs into about 2 KiB; 1024 frames of it one
    // after another make 64 GiB, some seconds of decompression.
    const std::string frame = compressed(StreamFormat::ZSTD, std::string(size_t(64) << 20, 'a'));
    const std::string bomb = dir + "/bomb.zst";
    FILE *f = fopen(bomb.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 1024; i++) fwrite(frame.data(), 1, frame.size(), f);
    fclose(f);
    int silent[2];
    ASSERT_EQ(pipe(silent), 0);
    const std::string pipepath = "/dev/fd/" + std::to_string(silent[0]);

    const char *steps[] = {fifo.c_str(), pipepath.c_str(), "/dev/zero", bomb.c_str()};
    int told[2];  // the child writes a byte after each stop
    ASSERT_EQ(pipe(told), 0);
    const pid_t child = fork();
    if (child == 0) {
        struct sigaction action = {};
        action.sa_handler = onsigint;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        static InStream s;
        for (int step = 0; step < 4; step++) {
            const int rc = readuntilstopped(&s, steps[step], step + 1);
            if (rc != 0) _exit(rc);
            const char byte = char(step);
            if (write(told[1], &byte, 1) != 1) _exit(9);
        }
        _exit(0);
    }
    ASSERT_GT(child, 0);
    // The pipe's writer stays open here and never writes.
    close(silent[0]);
    close(told[1]);
    for (int step = 0; step < 4; step++) {
        SCOPED_TRACE(steps[step]);
        // A pause, so that the child waits or reads when the signal comes.
        usleep(300000);
        kill(child, SIGINT);
        // The waits are cut into 50 ms slices; 5 s leaves room for a busy
        // machine.
        pollfd heard = {told[0], POLLIN, 0};
        char byte = -1;
        if (poll(&heard, 1, 5000) != 1 || read(told[0], &byte, 1) != 1 || byte != step) {
            ADD_FAILURE() << "not stopped";
            kill(child, SIGKILL);
            break;
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(told[0]);
    close(silent[1]);
    EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
