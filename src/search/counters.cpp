// The statistics counters shared by the counting and searching commands, the
// decimal text of 64-bit counts, the wall clock, and the progress and timing
// line. The commands reset and print the counters; the searches increment
// them. Nothing here knows about positions.
#include <chrono>
#include <cstdio>

#include "report/stop.h"
#include "search/counters.h"

TimeStamp starttime;  // set by each timed command just before its work starts
int progressshown;    // cleared by the searches before each root move

TreeCounts treecounts;

namespace {

TimeStamp wallclock() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return TimeStamp{uint32_t(ms / 1000), uint32_t(ms % 1000)};
}

TimeStamp (*clocksource)() = wallclock;

// The largest 64-bit value has 20 digits; one more for the terminator.
constexpr int NUMSTRSIZE = 21;
char numbuffer[NUMSTRSIZE];

}  // namespace

TimeStamp readclock() { return clocksource(); }

void setclocksource(TimeStamp (*source)()) { clocksource = source != nullptr ? source : wallclock; }

// The text lives in one static buffer: it is valid until the next call.
const char *numstr(uint64_t value) {
    char *p = numbuffer + NUMSTRSIZE - 1;
    *p = '\0';
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value != 0 && p > numbuffer);
    return p;
}

void printnum(uint64_t value) { printf("%s", numstr(value)); }

// Writes "<nnodes> nodes in <time>[ -> <rate> nodes/sec.]" and a carriage
// return on stderr, so that successive lines overwrite each other. The time
// is rounded to centiseconds; the rate is nnodes per second rounded to the
// nearest whole number, computed in two parts so that nnodes * 100 cannot
// overflow.
void showprogress() {
    if (!progressshown) printf("\n");
    progressshown = 1;

    const TimeStamp now = readclock();
    uint32_t sec = now.sec;
    uint32_t ms = now.ms;
    if (ms < starttime.ms) {
        sec -= 1;
        ms += 1000;
    }
    uint32_t cs = (ms - starttime.ms + 5) / 10;
    if (cs >= 100) {
        cs -= 100;
        sec += 1;
    }
    const uint32_t seconds = sec - starttime.sec;
    const uint32_t hours = seconds / 3600;
    const uint32_t minutes = seconds % 3600 / 60;
    const uint32_t secs = seconds % 60;
    const uint64_t total = uint64_t(seconds) * 100 + cs;

    fprintf(stderr, "%s nodes in ", numstr(treecounts.nnodes));
    if (hours > 0)
        fprintf(stderr, "%u:%02u:%02u.%02u", hours, minutes, secs, cs);
    else if (minutes > 0)
        fprintf(stderr, "%u:%02u.%02u", minutes, secs, cs);
    else
        fprintf(stderr, "%u.%02u", secs, cs);
    if (total == 0) {
        fprintf(stderr, "\r");
        return;
    }

    uint64_t q = treecounts.nnodes / total;
    const uint64_t r = treecounts.nnodes % total;
    uint64_t f = (r * 100 + total / 2) / total;
    if (f >= 100) {
        q += 1;
        f -= 100;
    }
    if (q == 0)
        fprintf(stderr, " -> %lu nodes/sec.\r", (unsigned long)f);
    else
        fprintf(stderr, " -> %s%02lu nodes/sec.\r", numstr(q), (unsigned long)f);
}

void stopcheck() {
    if (stoprequested) throw SearchStopped{};
}

void nodecheckpoint() {
    if ((treecounts.nnodes & (PROGRESSNODES - 1)) == 0) showprogress();
    stopcheck();
}
