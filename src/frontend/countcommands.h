// The count commands; each arg is the text behind the letter and its blank.
#pragma once

#include "frontend/session.h"

void treecountcommand(Session &s, const char *arg);  // e <ply>
void nodecountcommand(Session &s, const char *arg);  // c <initply> [<totply> [<startnum>]]
void dumpmovescommand(Session &s, const char *arg);  // T <first> <last>
