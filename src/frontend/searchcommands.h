// The search commands; each arg is the text behind the letter and its blank.
#pragma once

#include "frontend/session.h"

void matecommand(Session &s, const char *arg);       // m <mvs>
void avoidmatecommand(Session &s, const char *arg);  // M <mvs>
// Deepens by one ply each time; offers to make the best move found.
void bestcommand(Session &s, const char *arg);      // b
void findbestcommand(Session &s, const char *arg);  // g <ply>
