/*
 * Runs the built program in a forked child whose streams, folder, limits and extra descriptor come
 * from a ChildRun, and collects what it prints. The parent writes the input first, then polls both
 * output pipes until each has ended, sending the interrupt on the way if one is due, and reaps the
 * child last. A pipe ends only when no process holds its write end, so the closing of unused ends
 * on both sides is essential. The remaining helpers handle files and folders, and a writer process
 * whose pipe can be passed on as givenfd and which endwriter must stop.
 */
#include "childrun.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// The monotonic clock isn't moved by changes to the system time. Only differences between two
// readings have a meaning.
long long nowms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

}  // namespace

// If the pipes can't be made, the result keeps its default status of -1. A child that fails to
// enter the folder, open an output file or start the program ends with 127.
ChildResult runchild(const ChildRun &run, const std::string &folder) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        // Out of the way of the pipes' numbers until they are closed.
        const int given = run.givenfd >= 0 ? fcntl(run.givenfd, F_DUPFD, 100) : -1;
        // Done before the output files are opened, so relative outpath and errpath are taken from
        // folder.
        if (chdir(folder.c_str()) != 0) _exit(127);
        dup2(in[0], 0);
        if (run.outpath.empty()) {
            dup2(out[1], 1);
        } else {
            const int fd = open(run.outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fd < 0) _exit(127);
            dup2(fd, 1);
            close(fd);
        }
        dup2(err[1], 2);
        if (!run.errpath.empty()) {
            const int fd = open(run.errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fd < 0) _exit(127);
            dup2(fd, 2);
            close(fd);
        }
        // If the child kept in[1], it would never see the end of its own input. The loop must also
        // come before the dup2 to 5, since 5 may be one of these numbers.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        if (given >= 0) {
            dup2(given, 5);
            close(given);
        }
        if (run.filelimit >= 0) {
            const rlimit limit{rlim_t(run.filelimit), rlim_t(run.filelimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // An ignored signal stays ignored across execv, which would make the interrupt useless.
        signal(SIGINT, SIG_DFL);
        std::vector<char *> argv{const_cast<char *>("chesscheck")};
        for (const std::string &a : run.args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(CHESSCHECK_BINARY, argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // All the input is written before any output is read, so it should fit in the pipe's buffer.
    if (!run.input.empty() && write(in[1], run.input.data(), run.input.size()) < 0) perror("write");
    if (!run.keepinputopen) close(in[1]);
    ChildResult result;
    const long long start = nowms();
    // Starts as true when no interrupt is wanted, which disables both the shorter wait and the
    // kill.
    bool interrupted = run.interruptms < 0;
    int open = 2;
    while (open > 0) {
        pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        // Until the interrupt is sent, poll waits just for the time left: with interruptms 500 and
        // 120 ms gone, 380 ms.
        int wait = 200;
        if (!interrupted) {
            const long long left = start + run.interruptms - nowms();
            wait = left > 0 ? int(left) : 0;
        }
        poll(p, 2, wait);
        // The clock decides, not poll's result, because output can wake poll early.
        if (!interrupted && nowms() >= start + run.interruptms) {
            kill(pid, SIGINT);
            interrupted = true;
        }
        for (int k = 0; k < 2; k++) {
            // An ended pipe may report POLLHUP without POLLIN, and only the read that returns 0
            // closes it here. Its descriptor then becomes -1, which poll ignores.
            if (p[k].fd < 0 || !(p[k].revents & (POLLIN | POLLHUP))) continue;
            char buffer[65536];
            const ssize_t n = read(p[k].fd, buffer, sizeof buffer);
            if (n > 0) {
                (k == 0 ? result.out : result.err).append(buffer, size_t(n));
            } else {
                close(p[k].fd);
                (k == 0 ? out[0] : err[0]) = -1;
                open--;
            }
        }
    }
    if (run.keepinputopen) close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit with 3 gives 3; death by SIGINT, signal 2, gives 130.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return result;
}

std::string scratchfolder() {
    char name[] = "/tmp/chesscheck-outputs-XXXXXX";
    const char *made = mkdtemp(name);
    return made != nullptr ? made : "/tmp";
}

void removefolder(const std::string &folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string readfile(const std::string &path) {
    std::string text;
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr) return text;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    fclose(f);
    return text;
}

void writefile(const std::string &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// Matches don't overlap: "aa" occurs once in "aaa". The needle must not be empty, or the search
// would never advance.
size_t occurrences(const std::string &text, const std::string &needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) n++;
    return n;
}

// A full pipe blocks the writer, so it runs only as fast as the reader. The caller owns the
// returned descriptor and the process in *writer, which isn't set when -1 comes back.
int endlessinput(const std::string &text, pid_t *writer) {
    int p[2];
    if (pipe(p) != 0) return -1;
    *writer = fork();
    if (*writer == 0) {
        // With its own read end closed, the writer gets SIGPIPE once the last reader is gone.
        close(p[0]);
        signal(SIGPIPE, SIG_DFL);
        for (;;)
            if (write(p[1], text.data(), text.size()) < 0) _exit(0);
    }
    close(p[1]);
    return p[0];
}

void endwriter(pid_t writer) {
    kill(writer, SIGTERM);
    // Collects the ended process so that it doesn't stay behind as a zombie.
    waitpid(writer, nullptr, 0);
}
