// The I command: the interactive key calculator.
#pragma once

// Reads editor lines from stdin until its quit line; the position is never changed.
void hasheditor();
