// A wake-up for the merging thread of the parallel scan: the reading thread
// rings it when bytes came or the stream ended, a worker when it is through
// with a piece. The merging thread waits for a ring or a time slice, so that
// it also sees a stop request whichever thread Ctrl-C lands in.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class Bell {
public:
    void ring() {
        {
            std::lock_guard<std::mutex> held(lock);
            rung++;
        }
        woken.notify_one();
    }
    // Waits until it was rung since the last wait that saw a ring, or for
    // the slice; whether it was rung.
    bool wait(std::chrono::milliseconds slice) {
        std::unique_lock<std::mutex> held(lock);
        if (!woken.wait_for(held, slice, [this] { return rung != seen; })) return false;
        seen = rung;
        return true;
    }

private:
    std::mutex lock;
    std::condition_variable woken;
    uint64_t rung = 0, seen = 0;
};
