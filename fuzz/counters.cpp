// Where the coverage counters of the whole program lie. Built without the
// coverage instrumentation on purpose: in an instrumented file a declaration
// of these linker-made symbols clashes with the instrumentation's own, and
// the counters are then never registered with libFuzzer.
#include <cstdint>

extern "C" {
extern uint8_t __start___sancov_cntrs[] __attribute__((weak, visibility("hidden")));
extern uint8_t __stop___sancov_cntrs[] __attribute__((weak, visibility("hidden")));
}

uint8_t *countersbegin() { return __start___sancov_cntrs; }
uint8_t *countersend() { return __stop___sancov_cntrs; }
