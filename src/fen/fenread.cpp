// The piece placement of a FEN record and reading a record from a file. The
// word scanners are words.cpp's, the fields behind the placement epd.cpp's.
#include <cstdio>

#include "fen/fen.h"
#include "moves/moves.h"
#include "report/report.h"
#include "stream/instream.h"

namespace {

// Piece type of a FEN letter, 0 for any other character.
int fenpiecetype(char c, int *colour) {
    *colour = (c >= 'a' && c <= 'z') ? BLACK : WHITE;
    return lettertype(c);
}

// Reports checkfen error number on the character at pos (the terminating
// zero byte itself for a text that ends too soon) and returns -1.
int placementerror(MessageSink &sink, int number, const char *text, int at, int report) {
    if (report) {
        char c = text[at];
        if (number == 2)
            printerr(sink, "Illegal character %c(%x) at pos %d in FEN notation !\n", c,
                     unsigned(int(static_cast<signed char>(c))), at);
        printerr(sink, "Illegal FEN notation (Char. %c at pos %d) !\n", c, at);
        printerr(sink, "Error number %d in checkfen !\n", number);
    }
    return -1;
}

}  // namespace

// Error 7 (a 17th piece of one colour) is refused before its record would be
// written: the piece number has four bits and each array 16 records.
int checkfen(MessageSink &sink, Position &pos, const char *text, int report) {
    if (text == nullptr) text = "";
    clearposition(pos);
    int file = 0;
    int rank = 7;
    int at = 0;
    for (;;) {
        char c = text[at];
        if (c == '\0') return placementerror(sink, 5, text, at, report);
        int colour;
        int type = fenpiecetype(c, &colour);
        if (type != 0) {
            if (pos.npieces[colour] >= MAXPIECES) return placementerror(sink, 7, text, at, report);
            placepiece(pos, type, makesquare(file, rank), colour);
            file += 1;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else if (c == '/') {
            return placementerror(sink, 1, text, at, report);
        } else {
            return placementerror(sink, 2, text, at, report);
        }
        if (file < 8) {
            at += 1;
            continue;
        }
        if (file > 8) return placementerror(sink, 3, text, at, report);
        // The rank is complete; errors from here on name its last character.
        rank -= 1;
        if (rank < 0) return text[at + 1] == '\0' ? 0 : placementerror(sink, 6, text, at, report);
        if (text[at + 1] != '/') return placementerror(sink, 4, text, at, report);
        at += 2;
        file = 0;
    }
}

void fenopenfailure(const InStream *in, const char *path) {
    switch (streamfault(in)) {
    case StreamFault::OPEN: filefailure("Got error from open on FEN file: %s !\n", path, "open"); break;
    case StreamFault::DECODE:
        fprintf(stderr, "Got error from %s decompression of FEN file: %s: %s !\n", streamformatname(streamformat(in)),
                path, streamerror(in));
        break;
    case StreamFault::STOPPED: break;  // Ctrl-C: the stopped work reports it
    default: filefailure("Got error from read from FEN file: %s !\n", path, "read"); break;
    }
}

// The messages about the file itself are written whatever report is, so that
// a missing or empty file named at start-up is reported before the PGN scan.
int readfen(MessageSink &sink, Position &pos, const char *path, int report) {
    InStream in{};  // read once and closed here
    if (streamopen(&in, path) != 0) {
        fenopenfailure(&in, path);
        return 1;
    }
    const int result = readfenstream(sink, pos, &in, path, report);
    if (streamclose(&in) != 0) {
        filefailure("Got error from close on FEN file: %s !\n", path, "close");
        return 1;
    }
    return result;
}

// Only the head of the stream is looked at, and it stays unread, so that a
// stream which is no record goes on to the PGN scan from its first byte.
int readfenstream(MessageSink &sink, Position &pos, InStream *in, const char *path, int report) {
    const char *bytes = nullptr;
    const long got = streampeek(in, &bytes, FENFILESIZE);
    if (got < 0) {
        fenopenfailure(in, path);
        return 1;
    }
    return readfentext(sink, pos, bytes, int(got), path, report);
}

int readfentext(MessageSink &sink, Position &pos, const char *bytes, int length, const char *path, int report) {
    char word[FENWORDSIZE];
    if (length == 0) {
        fprintf(stderr, "Empty input FEN file: %s !\n", path);
        return 1;
    }

    int at = 0;
    int size = FENWORDSIZE;
    int found = fenword(bytes, length, &at, word, &size);
    if (found == 1) {
        if (report) fprintf(stderr, "Incomplete FEN file: %s !\n", path);
        return 1;
    }
    if (found < 0) {
        fprintf(stderr, "Too big element in FEN line !\n");
        return 1;
    }
    if (checkfen(sink, pos, word, report) != 0) return 1;
    // A record alone has no Variant tag to go by: its K Q k q castle by
    // Chess960 rules wherever the king stands on its back rank.
    if (fentail(sink, pos, bytes + at, length - at, report, true) != 0) return 1;
    return finishsetup(sink, pos) != 0 ? 1 : 0;
}
