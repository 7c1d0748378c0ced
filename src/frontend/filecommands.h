// The file commands; each arg is the text behind the letter and its blank.
#pragma once

void readfencommand(const char *arg);   // r <file>
void writefencommand(const char *arg);  // w <file>
void scanpgncommand(const char *arg);   // R <file>
// After a completed PGN check (R or a file named at start-up): under
// --strict a game that drew a message makes the normal end's status 2.
void notecheck();
