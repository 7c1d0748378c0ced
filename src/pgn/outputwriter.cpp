// The collection outputs' writing thread and the write that keeps a file
// to whole units when it fails.
#include "pgn/outputwriter.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "report/output.h"

int writewhole(int fd, const char *data, size_t length, const std::vector<size_t> *ends) {
    size_t written = 0;
    if (writeall(fd, data, length, &written) == 0) return 0;
    // Saved first, because the calls below may overwrite errno.
    const int reason = errno;
    size_t kept = 0;
    // The ends ascend, so the last one within the written bytes wins. With ends at 100 and 250 and
    // 180 bytes written, kept is 100 and cut 80, and a file position of 5080 gives a new size of
    // 5000. Without ends, kept stays 0 and the whole partial write goes.
    if (ends != nullptr)
        for (const size_t end : *ends)
            if (end <= written) kept = end;
    const size_t cut = written - kept;
    struct stat status;
    const off_t end = lseek(fd, 0, SEEK_CUR);
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && end >= off_t(cut))
        (void)!ftruncate(fd, end - off_t(cut));
    return reason;
}

OutputWriter::~OutputWriter() { stop(); }

bool OutputWriter::dropped(int fd) const {
    return std::find(failedfds.begin(), failedfds.end(), fd) != failedfds.end();
}

void OutputWriter::failed(int fd, int reason) {
    if (reason == 0) return;
    failedfds.push_back(fd);
    // A later failure does not replace one still waiting to be taken, but its descriptor is in
    // failedfds all the same.
    if (failedfd < 0) {
        failedfd = fd;
        failedreason = reason;
    }
}

void OutputWriter::put(int fd, std::string &bytes, std::vector<size_t> &ends) {
    std::unique_lock<std::mutex> held(lock);
    // The thread starts with the first buffer, and again with the first one after stop(), hence
    // the reset of quit.
    if (!thread.joinable() && !alone) {
        quit = false;
        try {
            thread = std::thread(&OutputWriter::run, this);
        } catch (const std::system_error &) {
            alone = true;  // no thread to be had: the caller writes
        }
    }
    if (alone) {
        if (!dropped(fd)) failed(fd, writewhole(fd, bytes.data(), bytes.size(), &ends));
        bytes.clear();
        ends.clear();
        return;
    }
    room.wait(held, [this] { return count < QUEUED; });
    // The first free slot: with first 6 and count 3, index 9 wraps to slot 1.
    Job &job = jobs[(first + count) % QUEUED];
    job.fd = fd;
    job.bytes.swap(bytes);
    job.ends.swap(ends);
    count++;
    // The caller's buffers take the room of one written before.
    bytes.clear();
    ends.clear();
    if (!spare.empty()) {
        bytes.swap(spare.back());
        spare.pop_back();
    }
    if (!spareends.empty()) {
        ends.swap(spareends.back());
        spareends.pop_back();
    }
    wake.notify_one();
}

void OutputWriter::drain() {
    std::unique_lock<std::mutex> held(lock);
    // run() lowers count only after the write, so zero means that no buffer is in its hands
    // either.
    room.wait(held, [this] { return count == 0; });
}

int OutputWriter::takefailure(int *reason) {
    std::lock_guard<std::mutex> held(lock);
    const int fd = failedfd;
    *reason = failedreason;
    // Only the report is cleared: the descriptor stays in failedfds and its later buffers are
    // dropped.
    failedfd = -1;
    return fd;
}

void OutputWriter::stop() {
    {
        std::unique_lock<std::mutex> held(lock);
        if (!thread.joinable()) return;
        quit = true;
        wake.notify_one();
    }
    // Joined with the lock released, since run() needs it to finish.
    thread.join();
}

void OutputWriter::run() {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        wake.wait(held, [this] { return quit || count > 0; });
        // Tested instead of quit, so that jobs still queued at stop() are written first.
        if (count == 0) break;
        Job &job = jobs[first];
        const bool skip = dropped(job.fd);
        // The job stays queued while it is written: put never touches it.
        held.unlock();
        const int reason = skip ? 0 : writewhole(job.fd, job.bytes.data(), job.bytes.size(), &job.ends);
        held.lock();
        failed(job.fd, reason);
        job.bytes.clear();
        job.ends.clear();
        if (spare.size() < QUEUED) {
            spare.emplace_back();
            spare.back().swap(job.bytes);
            spareends.emplace_back();
            spareends.back().swap(job.ends);
        }
        first = (first + 1) % QUEUED;
        count--;
        // Both put() and drain() wait on room, for different conditions.
        room.notify_all();
    }
}
