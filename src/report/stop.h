// A request to stop long work (Ctrl-C), on the ground floor so that every
// engine and the PGN scan can see it. The front end's signal handler only
// sets it; the work looks at it where it counts its nodes or games.
#pragma once

#include <csignal>

extern volatile sig_atomic_t stoprequested;
