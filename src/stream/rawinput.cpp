// Opening and reading the descriptor, the stop request heard in every wait.
#include "stream/rawinput.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "report/stop.h"

namespace {

// How long one wait lasts before the stop request is looked at again.
constexpr int WAITSLICEMS = 50;

}  // namespace

int rawopen(const char *path, RawFile *file) {
    *file = RawFile{-1, false, 0};
    // O_NONBLOCK only for the open itself: a FIFO would wait there for its
    // writer. Until one has come, poll(2) shows no hang-up on the FIFO, so
    // rawread's wait is the wait open(2) would have made.
    int fd;
    do fd = open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        file->regular = true;
        file->size = uint64_t(status.st_size);
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    file->fd = fd;
    return 0;
}

ssize_t rawread(int fd, bool regular, char *buffer, size_t n) {
    for (;;) {
        if (stoprequested) {
            errno = EINTR;
            return -1;
        }
        if (!regular) {
            // Readable, at its end, or failed: the read then says which.
            pollfd ready = {fd, POLLIN, 0};
            const int rc = poll(&ready, 1, WAITSLICEMS);
            if (rc == 0 || (rc < 0 && errno == EINTR)) continue;
        }
        const ssize_t got = read(fd, buffer, n);
        if (got >= 0 || errno != EINTR) return got;
    }
}
