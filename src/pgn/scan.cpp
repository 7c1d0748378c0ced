// The file scan: opens a PGN file, primes the reader, runs the game parser
// game after game with progress lines on stderr, and closes with the file's
// totals and, with bit 64, the run's statistics.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pgn/game.h"
#include "pgn/reader.h"
#include "pgn/scan.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"
#include "report/report.h"

namespace {

PgnReader &rd = pgnreader;
PgnTotals &tot = pgntotals;

constexpr uint32_t LINEPROGRESS = 128;   // games between progress lines with bit 2
constexpr uint32_t BYTEPROGRESS = 512;   // games between progress lines with bit 4
constexpr double SMALLFILE = 16777216.0; // below this the percentage has no decimals

// A failed system call: our line, then the system's reason.
void callfailed(const char *call, const char *format, const char *path) {
    int error = errno;
    setmessage(format, path);
    putmessage();
    errno = error;
    syserror(call);
}

int fail() {
    setmessage("Error in game %lu !\n", (unsigned long)tot.games);
    putmessage();
    return 1;
}

int closefail(int fd) {
    close(fd);
    return fail();
}

void progress(uint32_t verbose, double size) {
    const double percent = size > 0 ? 100.0 * rd.bytes / size : 100.0;
    if (tot.games % LINEPROGRESS == 0 && (verbose & VERBOSE_LEGAL)) {
        fprintf(stderr, "%4.1f%%: Line %lu, game %lu, %lu moves, %lu pos, max %lu, %lu\r", percent,
                (unsigned long)rd.line, (unsigned long)tot.games, (unsigned long)tot.totalmoves,
                (unsigned long)tot.legalmoves, (unsigned long)tot.maxmoves, (unsigned long)tot.maxlegal);
    } else if (tot.games % BYTEPROGRESS == 0 && (verbose & VERBOSE_PROGRESS)) {
        fprintf(stderr,
                size < SMALLFILE ? "%2.0f%%: Byte %lu, Line %lu, game %lu, %lu moves, max %lu\r"
                                 : "%4.1f%%: Byte %lu, Line %lu, game %lu, %lu moves, max %lu\r",
                percent, (unsigned long)rd.bytes, (unsigned long)rd.line, (unsigned long)tot.games,
                (unsigned long)tot.totalmoves, (unsigned long)tot.maxmoves);
    }
}

}  // namespace

int scanpgn(const char *path, uint32_t verbose, uint32_t seed) {
    if (verbose & VERBOSE_STATS) verbose |= VERBOSE_LEGAL;
    tot.games = 0;

    struct stat status;
    if (stat(path, &status) != 0) {
        callfailed("stat", "Got error from stat on %s !\n", path);
        return fail();
    }
    int fd = open(path, O_RDONLY);
    if (fd < 0) {
        callfailed("open", "Got error from open on FEN file: %s !\n", path);
        return fail();
    }

    pgnreset();
    int rc = pgngetc(fd);
    if (rc == 1) {
        setmessage("Empty input PGN file: %s !\n", path);
        putmessage();
    }
    if (rc != 0) return closefail(fd);
    if (pgngetline(fd) < 0) return closefail(fd);
    rc = pgnskipws(fd);
    if (rc == 1) {
        setmessage("Blank input PGN file: %s !\n", path);
        putmessage();
    }
    if (rc != 0) return closefail(fd);

    setmessage("Scanning file %s containing %lu bytes !\n", path, (unsigned long)status.st_size);
    putmessage();
    tot = PgnTotals{};
    const double size = double(status.st_size);

    for (;;) {
        rc = pgngame(fd, verbose, seed);
        if (rc == 0) {
            tot.games++;
            progress(verbose, size);
        } else if (rc == 1) {
            break;
        } else if (rc < 0) {
            return closefail(fd);
        }
    }

    setmessage("Read %lu games with %lu moves, %lu lines, %lu bytes !\n", (unsigned long)tot.games,
               (unsigned long)tot.totalmoves, (unsigned long)rd.line, (unsigned long)rd.bytes);
    putmessage();
    setmessage("Got max. %lu moves in game %lu before line %lu !\n", (unsigned long)tot.maxmoves,
               (unsigned long)tot.maxmovesgame, (unsigned long)tot.maxmovesline);
    putmessage();
    if (verbose & VERBOSE_LEGAL) {
        setmessage("Got %lu legal moves in %lu positons !\n", (unsigned long)tot.legalmoves,
                   (unsigned long)tot.positions);
        putmessage();
        setmessage("Got max. %lu legal moves after move %lu in game %lu line %lu !\n", (unsigned long)tot.maxlegal,
                   (unsigned long)tot.maxlegalmove, (unsigned long)tot.maxlegalgame, (unsigned long)tot.maxlegalline);
        putmessage();
    }
    if (verbose & VERBOSE_STATS) printstats();

    if (close(fd) != 0) {
        callfailed("close", "Got error from close on PGN file: %s !\n", path);
        return fail();
    }
    return 0;
}
