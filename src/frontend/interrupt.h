// Ctrl-C: while a count, a search or a scan runs it asks the work to stop
// (each Ctrl-C does) and the command puts the position back; a check of the
// command line's files ends the program after its outputs are finished; at
// the prompt, or twice within a second, it ends the program as before.
#pragma once

#include "frontend/session.h"

#include "position/position.h"
#include "search/context.h"

// Installs the SIGINT handler; the program ends at Ctrl-C until work is armed.
void installinterrupt();
// Ctrl-C asks the work to stop from here to disarmstop.
void armstop();
void disarmstop();
// Reports the stop ("*** Interrupted !") and clears the request.
void reportinterrupted();
// The end of a check on the command line that Ctrl-C stopped: the stop
// reported, the collection's files closed, and status 130.
[[noreturn]] void endinterrupted();

// Runs work with Ctrl-C armed. When the work was stopped, the position from
// before (key and history included) is set up again, the stop is reported,
// and the result is false. The engines leave the redo list alone.
template <typename Fn>
bool stoppable(Session &s, Fn work) {
    const Position before = s.pos;
    armstop();
    bool finished = true;
    try {
        work();
    } catch (const SearchStopped &) {
        finished = false;
    }
    disarmstop();
    if (!finished) {
        s.pos = before;
        reportinterrupted();
    }
    return finished;
}
