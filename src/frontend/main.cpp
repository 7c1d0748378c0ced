// The entry point: the option pass, the start position, the file pass (each
// file argument tried as FEN or EPD, else scanned as PGN), then the command
// loop. Not responsible for reading commands or carrying them out.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include "fen/fen.h"
#include "frontend/commandloop.h"
#include "frontend/input.h"
#include "frontend/interrupt.h"
#include "moves/moves.h"
#include "pgn/collection.h"
#include "pgn/scan.h"
#include "report/report.h"
#include "report/settings.h"
#include "stream/instream.h"

namespace {

// The usage text, on stderr after a bad option and on stdout for --help.
void printusage(FILE *out, const char *program) {
    fprintf(out, "Usage: %s [<*.PGN, *.FEN or *.EPD file>] [-<options>]\n", program);
    fprintf(out, "Legal options are:\n");
    fprintf(out, "   -j<number>: Check PGN files with <number> processes (0: one per core)\n");
    fprintf(out, "   -p        : Print messages to both stderr and stdout\n");
    fprintf(out, "   -q        : Quit after scanning input file\n");
    fprintf(out, "   -r        : Initial value for random algorithm\n");
    fprintf(out, "   -s        : Print messages only to stdout\n");
    fprintf(out, "   -v<number>: Set verbose level to <number> (default 4)\n");
    fprintf(out, "      The numbers may be added. The numbers are:\n");
    fprintf(out, "       1: Print PGN\n");
    fprintf(out, "       2: Calculate number of legal moves in all positions\n");
    fprintf(out, "       4: Print progress (default)\n");
    fprintf(out, "       8: Print all warnings\n");
    fprintf(out, "      16: Check PGN\n");
    fprintf(out, "      32: Report result = '*'\n");
    fprintf(out, "      64: Get statistics on all types of moves\n");
    fprintf(out, "   --report=<file>: Write a JSON line for every game with a message\n");
    fprintf(out, "   --good=<file>, --bad=<file>: Write the games without and with messages\n");
}

[[noreturn]] void usage(const char *program) {
    fflush(stdout);
    printusage(stderr, program);
    errorexit();
}

// The files of --report, --good and --bad, made new at start-up: an
// existing file is never overwritten, as with w.
int reportfd = -1, goodfd = -1, badfd = -1;

int makeoutput(const char *path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) return fd;
    fflush(stdout);
    if (errno == EEXIST) fprintf(stderr, "Output file: %s already exists !\n", path);
    else filefailure("Got error from open on output file: %s !\n", path, "open");
    errorexit();
}

// The value of a long option "--name=value", or null when arg is another.
const char *longvalue(const char *arg, const char *name) {
    const size_t n = strlen(name);
    return strncmp(arg, name, n) == 0 && arg[n] == '=' ? arg + n + 1 : nullptr;
}

// The long options; any other argument that starts with "--" stays an
// illegal option. Returns false for an argument that is none of them.
bool takelongoption(const char *program, const char *arg) {
    const char *value;
    if ((value = longvalue(arg, "--report")) != nullptr && reportfd < 0) {
        reportfd = makeoutput(value);
        return true;
    }
    if ((value = longvalue(arg, "--good")) != nullptr && goodfd < 0) {
        goodfd = makeoutput(value);
        return true;
    }
    if ((value = longvalue(arg, "--bad")) != nullptr && badfd < 0) {
        badfd = makeoutput(value);
        return true;
    }
    if (strcmp(arg, "--help") == 0) {
        printusage(stdout, program);
        exit(0);
    }
    if (strcmp(arg, "--version") == 0) {
        printf("chesscheck %s\n", CHESSCHECK_VERSION);
        exit(0);
    }
    return false;
}

// The processors this process may run on.
uint32_t availablecores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return uint32_t(CPU_COUNT(&set));
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? uint32_t(n) : 1;
}

// Only the second character names the option, so -quiet is -q; the rest of
// the argument is the number of -j, -r and -v and is ignored otherwise.
void takeoption(const char *program, const char *arg) {
    uint32_t value;
    switch (arg[1]) {
    case 'j':
        if (readnumber(arg + 2, &value) != 0) usage(program);
        settings.jobs = value == 0 ? availablecores() : value;
        break;
    case 'p':
        settings.alsostdout = 1;
        break;
    case 'q':
        settings.quit = 1;
        break;
    case 'r':
        if (readnumber(arg + 2, &value) != 0) usage(program);
        settings.seed = value;
        printf("Seed value = %08lX !\n", (unsigned long)settings.seed);
        break;
    case 's':
        settings.stdoutonly = 1;
        settings.alsostdout = 1;
        break;
    case 'v':
        if (readnumber(arg + 2, &value) != 0) usage(program);
        settings.verbose = value;
        break;
    default:
        // A lone "-" names the option by its terminating zero, printed as is.
        fflush(stdout);
        fprintf(stderr, "Illegal option: %c !\n", arg[1]);
        usage(program);
    }
}

}  // namespace

int main(int argc, char *argv[]) {
    const char *program = argc > 0 ? argv[0] : "chesscheck";

    // Every option takes effect before any file is read, wherever it stands.
    for (int i = 1; i < argc; i++)
        if (argv[i][0] == '-' && !takelongoption(program, argv[i])) takeoption(program, argv[i]);

    collectionopen(reportfd, goodfd, badfd);
    // The size of a parallel scan's pieces, for tests that cut small files.
    if (const char *piece = getenv("CHESSCHECK_PIECE_BYTES")) settings.piecebytes = strtoull(piece, nullptr, 10);

    if (startposition(settings.seed) != 0) errorexit();

    for (int i = 1; i < argc; i++) {
        if (argv[i][0] == '-') continue;
        // The file is opened once and read from its first byte: the FEN and
        // EPD probe looks at its head, and a PGN scan reads the same bytes,
        // so a pipe or a FIFO loses nothing.
        static InStream in;
        if (streamopen(&in, argv[i]) != 0) {
            fenopenfailure(&in, argv[i]);
            if (startposition(settings.seed) != 0) errorexit();
            if (scanpgn(argv[i], settings.verbose, settings.seed) == 1) errorexit();
        } else if (readfenstream(&in, argv[i], 0, settings.seed) == 1) {
            // The failed read left a half-built board, which a file without
            // a single game would hand on to the loop.
            if (startposition(settings.seed) != 0) errorexit();
            if (scanpgnstream(&in, argv[i], settings.verbose, settings.seed) == 1) errorexit();
        } else {
            streamclose(&in);
        }
        if (settings.quit) quitprogram();
    }

    installinterrupt();
    return commandloop();
}
