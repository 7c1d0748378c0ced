// The interactive command loop: the prompt, the display after a move, the
// classification of a command line and the table that dispatches it.
#pragma once

#include "frontend/session.h"

// How a command takes its argument, which starts at the line's third
// character (after the letter and one blank).
enum class ArgForm {
    NONE,    // the line is the letter alone
    TEXT,    // letter, blank, any text (a file name)
    NUMBER,  // letter, blank, a digit
};

struct Command {
    char letter;
    ArgForm form;
    int minlength;      // shortest line that is this command
    int endsdeepening;  // the loop ends the deepening of b first
    void (*run)(Session &s, const char *arg);
    const char *help;  // its line of the help text, null for none
};

enum class LineKind {
    EMPTY,       // nothing to do
    NUMBER,      // a move by its number in the move list
    COMMAND,     // a command of the table
    BADCOMMAND,  // a single character that names no command
    MOVE,        // anything else: a move in algebraic notation
};

struct LineClass {
    LineKind kind;
    unsigned number;         // for NUMBER
    const Command *command;  // for COMMAND
};

// Classifies a line as read by readcmdline (blanks collapsed, length given).
LineClass classifyline(const char *line, int length);

// Reads and carries out commands until q (status 0) or an error exit.
int commandloop(Session &s);
