// The session the frontend tests hand to the commands: one for the whole
// test program, on the tests' position, so that a deepening or a redo list
// carries from one command to the next as in the command loop; its scans
// run on the PGN tests' checker.
#pragma once

#include "frontend/session.h"
#include "pgn/pgnrun.h"

inline Session &testsession() {
    static Session s{position, testsink()};
    s.checker = &testchecker();
    return s;
}
