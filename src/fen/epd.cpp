// Everything of a FEN or EPD record behind the placement: side to move,
// castling rights, en passant square, then either the two FEN counters or the
// EPD operations, which are echoed on standard output as they are read.
#include <cstdio>
#include <cstring>

#include "fen/fen.h"
#include "report/report.h"

namespace {

constexpr int IDTEXTSIZE = 256;  // 255 characters of id operand
constexpr int BMTEXTSIZE = 512;  // 511 characters of joined bm operands
constexpr int MAXCOUNTER = int(MAXRECORDMOVENUM);

const char FENTOOBIG[] = "Too big element in FEN line !\n";
const char EPDTOOBIG[] = "Too big element in EPD line !\n";

// Reports fentail error number, after its extra line if it has one, and
// returns 1. Standard output goes first so that a cut operation line shows
// before the error on a terminal.
int tailerror(MessageSink &sink, int number, int report, const char *line = nullptr) {
    if (report) {
        flushstdout(sink);
        if (line != nullptr) printerr(sink, "%s", line);
        printerr(sink, "Error number %d in fentail !\n", number);
    }
    return 1;
}

// Appends text to the zero-terminated buffer of the given capacity; what
// does not fit is dropped, since the buffer only serves an output line.
void appendcut(char *buffer, int capacity, const char *text) {
    int n = int(strlen(buffer));
    while (*text != '\0' && n < capacity - 1) buffer[n++] = *text++;
    buffer[n] = '\0';
}

}  // namespace

int fentail(MessageSink &sink, Position &pos, const char *text, int length, int report, bool chess960) {
    char word[FENWORDSIZE];
    int at = 0;
    int size = FENWORDSIZE;

    // Side to move: the single letter w or b.
    int found = fenword(text, length, &at, word, &size);
    if (found == 1) return tailerror(sink, 1, report);
    if (found < 0) return tailerror(sink, 2, report, FENTOOBIG);
    if (size != 1) return tailerror(sink, 3, report);
    if (word[0] == 'w') pos.blackmove = 0;
    else if (word[0] == 'b') pos.blackmove = 1;
    else return tailerror(sink, 4, report);

    for (int colour = WHITE; colour <= BLACK; colour++) {
        pos.castle[colour][SHORTSIDE] = pos.castle[colour][LONGSIDE] = 0;
    }
    pos.enpassant = 0;
    pos.Hmove = 0;
    pos.movenum = 1;

    // Castling rights; flags set before a fault stay set.
    size = FENWORDSIZE;
    found = fenword(text, length, &at, word, &size);
    if (found == 1) return tailerror(sink, 5, report);
    if (found < 0) return tailerror(sink, 6, report, FENTOOBIG);
    if (const int error = readcastlingfield(pos, word, chess960); error != 0) return tailerror(sink, error, report);

    // En passant square: its rank must fit the side to move.
    size = FENWORDSIZE;
    found = fenword(text, length, &at, word, &size);
    if (found == 1) return tailerror(sink, 12, report);
    if (found < 0) return tailerror(sink, 13, report, FENTOOBIG);
    if (strcmp(word, "-") != 0) {
        if (size != 2) return tailerror(sink, 14, report);
        if (pos.blackmove) {
            if (word[1] != '3') return tailerror(sink, 15, report);
        } else if (word[1] != '6') {
            return tailerror(sink, 16, report);
        }
        if (word[0] < 'a' || word[0] > 'h') return tailerror(sink, 18, report);
        pos.enpassant = makesquare(word[0] - 'a', word[1] - '1');
    }

    // A number here opens the FEN counters, anything else the EPD operations.
    size = FENWORDSIZE;
    found = epdword(text, length, &at, word, &size);
    if (found == -1) return 0;
    if (found == -2) return tailerror(sink, 19, report, FENTOOBIG);
    int value = decvalue(word);
    if (value >= 0) {
        pos.Hmove = uint32_t(value <= MAXCOUNTER ? value : 0);
        size = FENWORDSIZE;
        found = fenword(text, length, &at, word, &size);
        if (found == 1) return tailerror(sink, 21, report);
        if (found < 0) return tailerror(sink, 22, report, FENTOOBIG);
        value = decvalue(word);
        if (value < 0) return tailerror(sink, 23, report);
        pos.movenum = uint32_t(value >= 1 && value <= MAXCOUNTER ? value : 1);
        return 0;
    }

    // EPD operations: found is 1 while word is the code ";" itself.
    for (;;) {
        printout(sink, "Got EPD operand %s", word);
        bool ended = found == 1;  // the ";" has been read already
        if (!ended && strcmp(word, "bm") == 0) {
            char bm[BMTEXTSIZE] = "";
            int operands = 0;
            for (;;) {
                size = FENWORDSIZE;
                found = epdword(text, length, &at, word, &size);
                if (found == 1) break;
                if (found == -1) return tailerror(sink, 26, report);
                if (found == -2) return tailerror(sink, 27, report, EPDTOOBIG);
                if (operands > 0) appendcut(bm, BMTEXTSIZE, ",");
                appendcut(bm, BMTEXTSIZE, word);
                operands += 1;
            }
            if (operands == 0) return tailerror(sink, 25, report);
            printout(sink, " best move = %s", bm);
            ended = true;
        } else if (!ended && (strcmp(word, "id") == 0 || strcmp(word, "fmvn") == 0 ||
                              strcmp(word, "hmvc") == 0)) {
            // One operand each; its three errors (a ";" at once, the end of
            // the text, a word too long) are numbered in a row.
            int first = word[0] == 'i' ? 28 : word[0] == 'f' ? 31
                                                             : 34;
            char code = word[0];
            if (code == 'f') pos.movenum = 1;
            if (code == 'h') pos.Hmove = 0;
            size = FENWORDSIZE;
            found = epdword(text, length, &at, word, &size);
            if (found == 1) return tailerror(sink, first, report);
            if (found == -1) return tailerror(sink, first + 1, report);
            if (found == -2) return tailerror(sink, first + 2, report, EPDTOOBIG);
            value = decvalue(word);
            if (code == 'i') {
                char id[IDTEXTSIZE] = "";
                appendcut(id, IDTEXTSIZE, word);
                printout(sink, " id = %s", id);
            } else if (code == 'f') {
                pos.movenum = uint32_t(value >= 1 && value <= MAXCOUNTER ? value : 1);
                printout(sink, " move number = %u", pos.movenum);
            } else {
                // A word that is no number gives 1 here, not 0.
                pos.Hmove = uint32_t(value >= 0 && value <= MAXCOUNTER ? value : 1);
                printout(sink, " halfmove clock = %u", pos.Hmove);
            }
        }
        if (!ended) {
            for (;;) {
                size = FENWORDSIZE;
                found = epdword(text, length, &at, word, &size);
                if (found != 0) break;
                printout(sink, " %s", word);
            }
        }
        printout(sink, "\n");
        if (found == -1) return tailerror(sink, 37, report);
        if (found == -2) return tailerror(sink, 38, report, EPDTOOBIG);

        // Behind the ";": the next code, or the end of the record.
        size = FENWORDSIZE;
        found = epdword(text, length, &at, word, &size);
        if (found == -1) return 0;
        if (found == 1) return tailerror(sink, 39, report);
        if (found == -2) return tailerror(sink, 40, report, EPDTOOBIG);
    }
}
