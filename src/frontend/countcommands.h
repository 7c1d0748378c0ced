// The count commands; each arg is the text behind the letter and its blank.
#pragma once

void treecountcommand(const char *arg);  // e <ply>
void nodecountcommand(const char *arg);  // c <initply> [<totply> [<startnum>]]
void dumpmovescommand(const char *arg);  // T <first> <last>
