// The search commands; each arg is the text behind the letter and its blank.
#pragma once

void matecommand(const char *arg);       // m <mvs>
void avoidmatecommand(const char *arg);  // M <mvs>
// Deepens by one ply each time; offers to make the best move found.
void bestcommand(const char *arg);      // b
void findbestcommand(const char *arg);  // g <ply>
