// The file commands; each arg is the text behind the letter and its blank.
#pragma once

#include "frontend/session.h"

void readfencommand(Session &s, const char *arg);   // r <file>
void writefencommand(Session &s, const char *arg);  // w <file>
void scanpgncommand(Session &s, const char *arg);   // R <file>
// After a completed PGN check (R or a file named at start-up): under
// --strict a game that drew a message makes the normal end's status 2.
void notecheck(const Session &s);
