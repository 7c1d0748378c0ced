// A request to stop long work (Ctrl-C), on the ground floor so that every
// engine and the PGN scan can see it. The front end's signal handler only
// sets it; the work looks at it where it counts its nodes or games, in any
// thread: an atomic that needs no lock, so a handler may set it and every
// thread read it.
#pragma once

#include <atomic>

extern std::atomic<int> stoprequested;
static_assert(std::atomic<int>::is_always_lock_free, "the handler sets it");
