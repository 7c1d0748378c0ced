// The checked standard streams and the end of the run after a failed write.
#include "report/output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "report/platform.h"
#include "report/report.h"

namespace {

struct Standard {
    int fd;
    const char *name;
    bool failed;  // its bytes are dropped from then on, so the end prints no second message
    StreamWriter writer;  // the checked stream's, set when it is made
};

// The process's checked streams and the handling of a failed write, in one
// place: the streams are the process's, and a write may fail in any layer.
struct CheckedOutput {
    Standard out, err;
    WriteFailureListener listener;
    bool failing;  // a failure is being reported
};
constinit CheckedOutput checked = {{STDOUT_FILENO, "standard output", false, {nullptr, nullptr}},
                                   {STDERR_FILENO, "standard error", false, {nullptr, nullptr}},
                                   {nullptr, nullptr},
                                   false};

void checkedwrite(void *context, const char *data, size_t size) {
    Standard *s = static_cast<Standard *>(context);
    if (!s->failed && writeall(s->fd, data, size) != 0) {
        s->failed = true;
        writefailure(s->name);
    }
}

FILE *checkedstream(Standard *s, int mode, size_t size) {
    s->writer = {checkedwrite, s};
    FILE *f = writerstream(&s->writer);
    if (f != nullptr) setvbuf(f, nullptr, mode, size);
    return f;
}

// Where no checked stream can be made, a plain one's failure shows at the
// end of the run: what it still holds is written, and its error flag tells
// whether a write before failed. The reason is then errno's last word.
void checkplainstreams() {
    if (!checked.out.failed && (fflush(stdout) != 0 || ferror(stdout))) {
        checked.out.failed = true;
        writefailure(checked.out.name);
    }
    if (!checked.err.failed && (fflush(stderr) != 0 || ferror(stderr))) {
        checked.err.failed = true;
        writefailure(checked.err.name);
    }
}

}  // namespace

void checkstandardstreams() {
    // The buffer the C library gives stdout: a line on a terminal, else a
    // block of the file's preferred size, so the bytes go out as before.
    struct stat status;
    size_t size = BUFSIZ;
    if (fstat(STDOUT_FILENO, &status) == 0 && status.st_blksize > 0) size = size_t(status.st_blksize);
    FILE *out = checkedstream(&checked.out, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, size);
    FILE *err = checkedstream(&checked.err, _IONBF, 0);
    if (out != nullptr) {
        fflush(stdout);
        stdout = out;
    }
    if (err != nullptr) stderr = err;
    if (out == nullptr || err == nullptr) atexit(checkplainstreams);
}

int writeall(int fd, const void *data, size_t length, size_t *written) {
    const char *p = static_cast<const char *>(data);
    const char *start = p;
    while (length > 0) {
        const ssize_t n = write(fd, p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;  // no progress and no reason given: what a full device does
            if (written != nullptr) *written = size_t(p - start);
            return -1;
        }
        p += n;
        length -= size_t(n);
    }
    return 0;
}

void listenwritefailure(WriteFailureListener listener) { checked.listener = listener; }

void writefailure(const char *name) {
    const int reason = errno;
    // A write that fails while the failure is reported (the summary of a
    // report on the same full disk) ends the run at once.
    if (checked.failing) {
        fprintf(stderr, "***** Error exit *****\n");
        _exit(1);
    }
    checked.failing = true;
    if (!checked.out.failed) fflush(stdout);
    fprintf(stderr, "Got error from write to %s !\n", name);
    errno = reason;
    syserror("write");
    if (checked.listener.heard != nullptr) {
        char what[512];
        snprintf(what, sizeof what, "%s: %s", name, strerror(reason));
        checked.listener.heard(checked.listener.context, what);
    }
    fprintf(stderr, "***** Error exit *****\n");
    // No exit handlers: the streams' buffers hold what could not be written.
    _exit(1);
}
