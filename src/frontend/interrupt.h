// Ctrl-C: while a count, a search or a scan runs it asks the work to stop
// (each Ctrl-C does) and the command puts the position back; at the prompt,
// or twice within a second, it ends the program as before.
#pragma once

#include "position/position.h"
#include "search/counters.h"

// Installs the SIGINT handler; the program ends at Ctrl-C until work is armed.
void installinterrupt();
// Ctrl-C asks the work to stop from here to disarmstop.
void armstop();
void disarmstop();
// Reports the stop ("*** Interrupted !") and clears the request.
void reportinterrupted();

// Runs work with Ctrl-C armed. When the work was stopped, the position from
// before (key, history and redo list included) is set up again, the stop is
// reported, and the result is false.
template <typename Fn>
bool stoppable(Fn work) {
    static Position before;
    before = position;
    armstop();
    bool finished = true;
    try {
        work();
    } catch (const SearchStopped &) {
        finished = false;
    }
    disarmstop();
    if (!finished) {
        position = before;
        reportinterrupted();
    }
    return finished;
}
