// Helpers shared by the fuzz targets: silencing the program's own output
// while keeping sanitizer reports visible, and failing loudly on a broken
// property so that libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

// The stderr the fuzzer started with, for our own complaints.
inline FILE *fuzzerr = nullptr;

// Sends the program's stdout and stderr to /dev/null unless
// CHESSCHECK_FUZZ_OUTPUT is set (handy when replaying one input). Only the
// FILE pointers are swapped: libFuzzer keeps its own copy of the original
// stderr and the sanitizers write to file descriptor 2, so both stay visible.
inline void fuzzsilence() {
    fuzzerr = stderr;
    if (getenv("CHESSCHECK_FUZZ_OUTPUT") != nullptr) return;
    FILE *null = fopen("/dev/null", "w");
    if (null == nullptr) return;
    stdout = null;
    stderr = null;
}

// A property of the program does not hold: say which, then crash.
[[noreturn]] inline void fuzzfail(const char *what) {
    fprintf(fuzzerr != nullptr ? fuzzerr : stderr, "chesscheck fuzz: %s\n", what);
    fflush(nullptr);
    abort();
}
