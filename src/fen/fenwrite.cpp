// The current position as a one-line FEN record, and writing it to a new
// file. The record reads back with checkfen and fentail.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "fen/fen.h"
#include "report/report.h"

namespace {

// Builds the text into a caller's buffer and never writes past its capacity.
struct FenText {
    char *buffer;
    int capacity;
    int length;
    void put(char c) {
        if (length < capacity - 1) buffer[length++] = c;
        buffer[length] = '\0';
    }
    void putnumber(uint32_t value) {
        constexpr int DIGITSSIZE = 12;  // ten digits of a 32-bit value and the terminator
        char digits[DIGITSSIZE];
        snprintf(digits, sizeof digits, "%u", value);
        for (const char *d = digits; *d != '\0'; d++) put(*d);
    }
};

}  // namespace

int makefenstr(const Position &pos, char *buffer, int size) {
    if (buffer == nullptr || size < 1) return 0;
    FenText fen{buffer, size, 0};
    buffer[0] = '\0';

    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            uint8_t cell = pos.board[makesquare(file, rank)];
            if (cell == EMPTY) {
                empty += 1;
                continue;
            }
            if (empty > 0) fen.put(char('0' + empty));
            empty = 0;
            fen.put(kindletter(cell));  // '?' keeps a broken board at one byte a square
        }
        if (empty > 0) fen.put(char('0' + empty));
        if (rank > 0) fen.put('/');
    }

    fen.put(' ');
    fen.put(pos.blackmove ? 'b' : 'w');

    fen.put(' ');
    bool anyright = false;
    for (int colour = WHITE; colour <= BLACK; colour++) {
        for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
            if (!pos.castle[colour][side]) continue;
            fen.put(castlingletter(pos, colour, side));
            anyright = true;
        }
    }
    if (!anyright) fen.put('-');

    // Written whenever set, whether or not a capture there is possible.
    fen.put(' ');
    if (pos.enpassant == 0) {
        fen.put('-');
    } else {
        fen.put(char('a' + filenum(pos.enpassant)));
        fen.put(char('1' + ranknum(pos.enpassant)));
    }

    fen.put(' ');
    fen.putnumber(pos.Hmove);
    fen.put(' ');
    fen.putnumber(pos.movenum);
    return fen.length;
}

// The file is created exclusively: an existing file is never overwritten.
int writefen(const Position &pos, const char *path) {
    char record[FENSTRSIZE];

    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        if (errno == EEXIST) fprintf(stderr, "FEN output file: %s already exists !\n", path);
        else filefailure("Got error from open on FEN output file: %s !\n", path, "open");
        return 1;
    }

    int length = makefenstr(pos, record, FENSTRSIZE - 1);
    record[length++] = '\n';
    record[length] = '\0';
    printf("Writing FEN: %s", record);

    errno = 0;  // a short write without an error leaves no reason of its own
    ssize_t written = write(fd, record, size_t(length));
    if (written < length) {
        filefailure("Got error from write to FEN file: %s !\n", path, "write");
        close(fd);
        unlink(path);  // a half-written file would block every retry
        return 1;
    }
    if (close(fd) != 0) {
        filefailure("Got error from close on FEN file: %s !\n", path, "close");
        unlink(path);
        return 1;
    }
    return 0;
}
