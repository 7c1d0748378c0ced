// The SIGINT handler of the session. It only sets flags and, for a Ctrl-C
// that is to end the program, restores the default action and raises the
// signal again, all of which is safe in a handler.
#include "frontend/interrupt.h"

#include <cstdio>
#include <ctime>

#include "report/stop.h"

namespace {

volatile sig_atomic_t armed = 0;
volatile sig_atomic_t firstsecond = 0;  // when the pending request came, in whole seconds

void onsigint(int) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // At the prompt, or a second Ctrl-C within a second of the first.
    if (!armed || (stoprequested && now.tv_sec - firstsecond <= 1)) {
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
        return;
    }
    if (!stoprequested) firstsecond = sig_atomic_t(now.tv_sec);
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
