// The run's settings: fixed by the option pass before any file is read, and
// read by the message sink and the commands. Nothing below the front end
// changes them.
#pragma once

#include <cstdint>

struct RunSettings {
    uint32_t verbose;     // sum of the -v bits, default 4
    uint32_t seed;        // key-table seed (-r), default 0x12345678
    int quit;             // -q: end after the files
    int alsostdout;       // -p or -s: messages also on stdout
    int stdoutonly;       // -s: messages only on stdout
    uint32_t jobs;        // -j: threads for a PGN scan, a count or a mate search, default 1
    uint64_t piecebytes;  // bytes of a piece of a parallel scan, 0 for the default
    int strict;           // --strict: a game with a message makes a normal end's status 2
};
extern RunSettings settings;
