// The SIGINT handler of the session. It only sets flags and, for a Ctrl-C
// that is to end the program, restores the default action and raises the
// signal again, all of which is safe in a handler.
#include "frontend/interrupt.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "frontend/input.h"
#include "report/stop.h"

namespace {

volatile sig_atomic_t armed = 0;
// When the pending request came; only the handler reads and writes it, and
// SIGINT is held while the handler runs.
timespec first;

bool withinasecond(const timespec &earlier, const timespec &now) {
    const long long ns = (now.tv_sec - earlier.tv_sec) * 1000000000LL + (now.tv_nsec - earlier.tv_nsec);
    return ns <= 1000000000LL;
}

void onsigint(int) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // At the prompt, or a second Ctrl-C within a second of the first.
    if (!armed || (stoprequested && withinasecond(first, now))) {
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
        return;
    }
    // A request the work has not taken yet is renewed: this one stops it
    // as well, and a further one within a second ends the program.
    first = now;
    stoprequested = 1;
}

}  // namespace

void installinterrupt() {
    struct sigaction action = {};
    action.sa_handler = onsigint;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

void armstop() {
    stoprequested = 0;
    armed = 1;
}

void disarmstop() { armed = 0; }

void reportinterrupted() {
    stoprequested = 0;
    printf("\n");  // a root move's line or a progress line may be open
    fflush(stdout);
    fprintf(stderr, "*** Interrupted !\n");
}

void endinterrupted() {
    reportinterrupted();
    finishoutputs();
    // The status a shell gives a program Ctrl-C ended; exit, not the signal,
    // so that the page of --html is finished too.
    exit(130);
}
