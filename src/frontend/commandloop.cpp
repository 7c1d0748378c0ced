// The interactive command loop. It shows the position after a move, prompts,
// reads a line, classifies it and either carries it out (moves, takeback and
// redo, display, check, dump, help, quit) or hands it to the command files
// beside it (file, count and search commands, the hash editor).
#include "frontend/commandloop.h"

#include <climits>
#include <cstdio>

#include "frontend/countcommands.h"
#include "frontend/engines.h"
#include "frontend/filecommands.h"
#include "frontend/hasheditor.h"
#include "frontend/input.h"
#include "frontend/searchcommands.h"
#include "frontend/session.h"
#include "moves/moves.h"
#include "moves/san.h"
#include "pgn/writer.h"
#include "position/position.h"

namespace {

void displaycommand(Session &s, const char *) {
    showboard(s.pos);
    listmoves(s.pos);
}

void checkcommand(Session &s, const char *) {
    if (printfindings(s.sink, checkposition(s.pos)) == 0) printf("Check OK !\n");
}

void dumpcommand(Session &s, const char *) {
    MoveList list;
    genmoves(s.pos, list);
    dumpposition(s.pos, list.moves, s.redocount);
    printf("Movelist:\n");
    unsigned n = list.moves;
    if (n > unsigned(MOVESTORE)) n = MOVESTORE;
    for (unsigned j = 0; j < n; j++) printf("%2d: %X\n", int(j), unsigned(list.move[j]));
}

void takebackcommand(Session &s, const char *) { sessiontakeback(s); }

// A redo refused (the history full, or a word that is no legal move here) is
// refused like any other move, never a fault that ends the run.
void redocommand(Session &s, const char *) {
    if (sessionredo(s) != 0) printf("***** Illegal move ! *****\n");
}

void quitcommand(Session &, const char *) { quitprogram(); }

void helpcommand(Session &, const char *);

void hashinfowrapper(Session &s, const char *) { hashinfo(s.pos, s.engines.table); }
void hasheditorwrapper(Session &s, const char *) { hasheditor(s.pos); }

void pgncommand(Session &s, const char *) {
    if (printpgn(s.sink, s.pos) != 0) printf("Got error from printpgn !!!!\n");
}

// In the order of the help text; H shares h's line. The counting and search
// commands end the deepening themselves once their numbers are accepted: one
// they refuse leaves everything as it was, the deepening included.
const Command commands[] = {
    {'b', ArgForm::NONE, 1, 0, bestcommand, "b        = Evaluate next ply"},
    {'c', ArgForm::NUMBER, 3, 0, nodecountcommand, "c <initply> [<totply> [<startnum>]] = Count nodes in tree, split at <initply>"},
    {'d', ArgForm::NONE, 1, 0, displaycommand, "d        = Display board"},
    {'e', ArgForm::NUMBER, 3, 0, treecountcommand, "e <ply>  = Evaluate position to ply <ply>"},
    {'f', ArgForm::NONE, 1, 1, redocommand, "f        = Redo takeback move"},
    {'g', ArgForm::NUMBER, 3, 0, findbestcommand, "g <ply>  = Find best move by evaluating position to ply <ply>"},
    {'h', ArgForm::NONE, 1, 0, helpcommand, "h        = Display help"},
    {'H', ArgForm::NONE, 1, 0, helpcommand, nullptr},
    {'i', ArgForm::NONE, 1, 0, hashinfowrapper, "i        = Display hash info"},
    {'m', ArgForm::NUMBER, 3, 0, matecommand, "m <mvs>  = Find mate in <mvs> moves"},
    {'M', ArgForm::NUMBER, 3, 0, avoidmatecommand, "M <mvs>  = Avoid mate in <mvs> moves"},
    {'p', ArgForm::NONE, 1, 0, pgncommand, "p        = Print PGN"},
    {'q', ArgForm::NONE, 1, 0, quitcommand, "q        = Quit"},
    // r ends the deepening itself, and only when the file was read.
    {'r', ArgForm::TEXT, 3, 0, readfencommand, "r <file> = Read FEN position from file <file>"},
    {'t', ArgForm::NONE, 1, 1, takebackcommand, "t        = Take back move"},
    {'w', ArgForm::TEXT, 3, 0, writefencommand, "w <file> = Write FEN position to file <file>"},
    {'C', ArgForm::NONE, 1, 0, checkcommand, "C        = Check data structures"},
    {'D', ArgForm::NONE, 1, 0, dumpcommand, "D        = Dump all debug info"},
    {'I', ArgForm::NONE, 1, 0, hasheditorwrapper, "I        = Interactively change hash value"},
    {'R', ArgForm::TEXT, 3, 0, scanpgncommand, "R <file> = Read PGN file: <file>"},
    // T needs its two numbers, so a shorter line is read as a move.
    {'T', ArgForm::NUMBER, 5, 0, dumpmovescommand, "T <first> <last> = Dump move numbers from ply <first> to <last>"},
    {'?', ArgForm::NONE, 1, 0, helpcommand, "?        = Display help"},
};

void helpcommand(Session &, const char *) {
    printf("<move>   = Do <move>\n");
    printf("<num>    = Do move number <num>\n");
    for (const Command &c : commands)
        if (c.help != nullptr) printf("%s\n", c.help);
}

bool isdecimal(char c) { return c >= '0' && c <= '9'; }

// The leading digits of the line; a number too large for 32 bits stays at
// UINT_MAX rather than wrapping round to a move that exists.
unsigned leadingnumber(const char *line) {
    unsigned value = 0;
    for (const char *p = line; isdecimal(*p); p++) {
        unsigned digit = unsigned(*p - '0');
        if (value > (UINT_MAX - digit) / 10) return UINT_MAX;
        value = value * 10 + digit;
    }
    return value;
}

// Makes move number i of the list, remembering its text for the display of
// the next pass. Returns 0 when made, 1 when not (already reported).
int domove(Session &s, const MoveList &list, unsigned i, char *text) {
    movetext(s.pos, list, i, text, 1);
    if (sessionmove(s, list, i) != 0) {
        printf("***** Illegal move ! *****\n");
        return 1;
    }
    enddeepening(s);
    announcemove(s, i, text);
    return 0;
}

void showmoved(Session &s) {
    s.moved = 0;
    enddeepening(s);
    showboard(s.pos);
    listmoves(s.pos);
    if (s.pos.blackmove)
        printf("Moved %u: %s (%u) !\n", unsigned(s.pos.movenum), s.lastmovetext, s.lastmovenum);
    else
        printf("Moved %u: ... %s (%u) !\n", unsigned(s.pos.movenum), s.lastmovetext, s.lastmovenum);
}

}  // namespace

LineClass classifyline(const char *line, int length) {
    LineClass result{LineKind::EMPTY, 0, nullptr};
    if (length <= 0) return result;
    // Castling typed with zeros is a move, not move number 0.
    if (isdecimal(line[0]) && castlingtext(line) == 0) {
        result.kind = LineKind::NUMBER;
        result.number = leadingnumber(line);
        return result;
    }
    // A letter alone, or a letter, a blank and an argument of the right form;
    // everything else of two or more characters is a move.
    bool withargument = length > 2 && line[1] == ' ';
    for (const Command &c : commands) {
        if (c.letter != line[0] || length < c.minlength) continue;
        bool fits = c.form == ArgForm::NONE   ? length == 1
                    : c.form == ArgForm::TEXT ? withargument
                                              : withargument && isdecimal(line[2]);
        if (fits) {
            result.kind = LineKind::COMMAND;
            result.command = &c;
            return result;
        }
    }
    result.kind = length == 1 ? LineKind::BADCOMMAND : LineKind::MOVE;
    return result;
}

int commandloop(Session &s) {
    char text[MOVETEXTSIZE];
    char cmdline[CMDLINESIZE];
    for (;;) {
        if (s.moved) showmoved(s);
        printf(s.pos.blackmove ? "Black %u (%u): " : "White %u (%u): ", unsigned(s.pos.movenum),
               unsigned(s.pos.Hmove));
        fflush(stdout);

        // A negative length is a line too long to hold, dropped by the reader.
        int length = readcmdline(cmdline);
        LineClass line = classifyline(cmdline, length);
        switch (line.kind) {
        case LineKind::EMPTY:
            break;
        case LineKind::NUMBER: {
            MoveList list;
            genmoves(s.pos, list);
            domove(s, list, line.number, text);
            break;
        }
        case LineKind::COMMAND:
            if (line.command->endsdeepening) enddeepening(s);
            line.command->run(s, line.command->form == ArgForm::NONE ? cmdline + length : cmdline + 2);
            break;
        case LineKind::BADCOMMAND:
            printf("Illegal command: <%s> !\n", cmdline);
            break;
        case LineKind::MOVE: {
            unsigned index;
            MoveList list;
            genmoves(s.pos, list);
            if (parsemove(s.pos, list, cmdline, &index) != 0) {
                printf("Illegal move: %s !\n", cmdline);
                break;
            }
            if (domove(s, list, index, text) == 0) printf("Move %s -> %s OK !\n", cmdline, text);
            break;
        }
        }
    }
}
