// The run's settings: the session's, filled by main's option pass before any
// file is read and read by the commands and the scans they start. Nothing
// changes them afterwards.
#pragma once

#include <cstdint>

struct RunSettings {
    uint32_t verbose = 4;        // sum of the -v bits
    uint32_t seed = 0x12345678;  // key-table seed (-r)
    int quit = 0;                // -q: end after the files
    int alsostdout = 0;          // -p or -s: messages also on stdout
    int stdoutonly = 0;          // -s: messages only on stdout
    uint32_t jobs = 1;           // -j: threads for a PGN scan, a count or a mate search
    uint64_t piecebytes = 0;     // bytes of a piece of a parallel scan, 0 for the default
    int strict = 0;              // --strict: a game with a message makes a normal end's status 2
};
