// The thread that writes the collection outputs' files (--report, --good,
// --bad): the scan hands it whole buffers, in order, and goes on while the
// system copies them into the files. A write costs the system about as much
// as the check of the games it holds, so the scan would otherwise spend a
// good part of its time there, and a parallel check's merge most of its.
//
// A failed write is the writer's to clean up (the file is cut back to the
// last whole game or line the write put there) and the caller's to report:
// the writer only says which file failed and why, and drops what is handed
// to that file after it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// write(2) of data to fd, all of it; 0, or the errno of a failure after
// which a regular file is cut back to the end of the last whole unit the
// write put there (ends: where the units in data end; none for a write of
// one whole unit), so that it holds whole games and whole lines only.
int writewhole(int fd, const char *data, size_t length, const std::vector<size_t> *ends);

class OutputWriter {
public:
    OutputWriter() = default;
    OutputWriter(const OutputWriter &) = delete;
    OutputWriter &operator=(const OutputWriter &) = delete;
    ~OutputWriter();

    // Hands bytes (with where its units end) to be written to fd after what
    // was handed before; the two are left empty, with room from earlier
    // buffers. Waits while much is queued, so that memory stays bounded.
    void put(int fd, std::string &bytes, std::vector<size_t> &ends);
    // Waits until everything handed over is written or dropped.
    void drain();
    // The first failed write not yet taken: its descriptor, and its errno in
    // *reason; -1 when none.
    int takefailure(int *reason);
    // Drains and ends the thread.
    void stop();

private:
    struct Job {
        int fd;
        std::string bytes;
        std::vector<size_t> ends;
    };
    static constexpr size_t QUEUED = 8;  // buffers in flight at most

    void run();
    // Under the lock: whether fd failed before, and the result of a write to it.
    bool dropped(int fd) const;
    void failed(int fd, int reason);

    std::mutex lock;
    std::condition_variable wake;  // a job came, or the thread is to end
    std::condition_variable room;  // a job was written
    std::thread thread;
    Job jobs[QUEUED];          // a ring: jobs[(first + k) % QUEUED], k < count
    size_t first = 0, count = 0;
    bool quit = false;
    bool alone = false;  // no thread could be started: put writes itself
    std::vector<int> failedfds;  // written to no more
    int failedfd = -1, failedreason = 0;  // the failure not yet taken
    std::vector<std::string> spare;       // emptied buffers, for their room
    std::vector<std::vector<size_t>> spareends;
};
