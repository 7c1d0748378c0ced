// The entry point: the option pass, the start position, the file pass (each
// file argument tried as FEN or EPD, else scanned as PGN), then the command
// loop. Not responsible for reading commands or carrying them out.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "fen/fen.h"
#include "frontend/commandloop.h"
#include "frontend/divide.h"
#include "frontend/filecommands.h"
#include "frontend/input.h"
#include "frontend/interrupt.h"
#include "moves/moves.h"
#include "pgn/collection.h"
#include "pgn/htmlreport.h"
#include "pgn/scan.h"
#include "pgn/gamechecker.h"
#include "pgn/stats.h"
#include "report/output.h"
#include "report/platform.h"
#include "report/report.h"
#include "report/stop.h"
#include "stream/instream.h"

namespace {

// The usage text, on stderr after a bad option and on stdout for --help.
void printusage(FILE *out, const char *program) {
    fprintf(out, "Usage: %s [<*.PGN, *.FEN or *.EPD file>] [-<options>]\n", program);
    fprintf(out, "Legal options are:\n");
    fprintf(out, "   -j<number>: Check PGN files, count and search with <number> threads (0: one per core)\n");
    fprintf(out, "   -p        : Print messages to both stderr and stdout\n");
    fprintf(out, "   -q        : Quit after reading every file\n");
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
    fprintf(out, "   --strict: Exit with status 2 when a game got a message\n");
    fprintf(out, "   --fen=<FEN>: Start from the position <FEN>\n");
    fprintf(out, "   --divide=<ply>: Print the count below each move to <ply> plies, then quit\n");
    fprintf(out, "   A file named - is standard input\n");
    fprintf(out, "   --report=<file>: Write a JSON line for every game with a message\n");
    fprintf(out, "   --good=<file>, --bad=<file>: Write the games without and with messages\n");
    fprintf(out, "   --html=<file>: Write a page with the totals and every game with a message\n");
    fprintf(out, "   --force: Overwrite existing report, good, bad and html files\n");
}

[[noreturn]] void usage(const char *program) {
    fflush(stdout);
    printusage(stderr, program);
    errorexit();
}

// An option error: the argument and what is wrong with it, then the usage.
[[noreturn]] void optionerror(const char *program, const char *format, const char *arg, const char *name = "",
                              const char *example = "") {
    fflush(stdout);
    fprintf(stderr, format, arg, name, example);
    usage(program);
}

bool isdigits(const char *text) {
    if (*text < '0' || *text > '9') return false;
    while (*text >= '0' && *text <= '9') text++;
    return *text == '\0' || *text == ' ';
}

// The number of an option, text after its name (-j, -r, -v, --divide=) in
// arg; an error names the option and says what the number must be.
uint32_t optionnumber(const char *program, const char *arg, const char *name, const char *text, const char *example) {
    uint32_t value;
    if (readnumber(text, &value) == 0) return value;
    if (isdigits(text)) optionerror(program, "%s: the number of %s must be at most 4294967295 !\n", arg, name);
    optionerror(program, "%s: %s needs a number, as in %s !\n", arg, name, example);
}

// A long option no taker accepted: named with what is wrong with it.
struct LongOption {
    const char *name;
    const char *form;  // with its value, null for an option without one
};
constexpr LongOption LONGOPTIONS[] = {
    {"--report", "--report=FILE"},
    {"--good", "--good=FILE"},
    {"--bad", "--bad=FILE"},
    {"--html", "--html=FILE"},
    {"--fen", "--fen=FEN"},
    {"--divide", "--divide=4"},
    {"--strict", nullptr},
    {"--help", nullptr},
    {"--version", nullptr},
    {"--force", nullptr},
};

[[noreturn]] void longoptionerror(const char *program, const char *arg) {
    const size_t n = strcspn(arg, "=");
    for (const LongOption &o : LONGOPTIONS) {
        if (strlen(o.name) != n || strncmp(arg, o.name, n) != 0) continue;
        if (o.form == nullptr) optionerror(program, "%s: the option takes no value !\n", arg);
        if (arg[n] == '\0') optionerror(program, "%s: %s needs a value, as in %s !\n", arg, o.name, o.form);
        optionerror(program, "%s: the option is given twice !\n", arg);
    }
    optionerror(program, "Illegal option: %s !\n", arg);
}

// The files of --report, --good, --bad and --html, opened once the options
// are all read (--force may come last).
struct OutputFile {
    const char *kind;  // "report", "good", "bad", "html"
    const char *path = nullptr;
    int fd = -1;
    std::string name;  // what a failed write names
};
OutputFile outputs[4] = {
    {"report", nullptr, -1, ""}, {"good", nullptr, -1, ""}, {"bad", nullptr, -1, ""}, {"html", nullptr, -1, ""}};
OutputFile &htmlout = outputs[3];
bool force = false;

// The descriptor a path stands for when it names one the program was given:
// "-" and /dev/stdout standard output, /dev/fd/N that one; else -1.
int givenfd(const char *path) {
    if (strcmp(path, "-") == 0 || strcmp(path, "/dev/stdout") == 0) return STDOUT_FILENO;
    if (strcmp(path, "/dev/stderr") == 0) return STDERR_FILENO;
    uint32_t n;
    if (strncmp(path, "/dev/fd/", 8) == 0 && readnumber(path + 8, &n) == 0 && n <= INT32_MAX &&
        fcntl(int(n), F_GETFD) != -1)
        return int(n);
    return -1;
}

// A regular file is made new: an existing one is never overwritten, as
// with w, unless --force says so. A FIFO or a device is written as it is.
void makeoutput(OutputFile *out) {
    const char *path = out->path;
    out->fd = givenfd(path);
    if (out->fd == STDOUT_FILENO) out->name = "standard output";
    else if (out->fd == STDERR_FILENO) out->name = "standard error";
    else out->name = std::string(out->kind) + " file " + path;
    if (out->fd >= 0) return;
    int flags = O_WRONLY | O_CREAT | O_EXCL;
    struct stat status;
    if (stat(path, &status) == 0) {
        if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode) || S_ISSOCK(status.st_mode)) flags = O_WRONLY;
        else if (force && S_ISREG(status.st_mode)) flags = O_WRONLY | O_TRUNC;
    }
    out->fd = open(path, flags, 0666);
    if (out->fd >= 0) return;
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
    for (OutputFile &out : outputs) {
        const char *value = longvalue(arg, (std::string("--") + out.kind).c_str());
        if (value != nullptr && out.path == nullptr) {
            out.path = value;
            return true;
        }
    }
    if (strcmp(arg, "--force") == 0) {
        force = true;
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

// The options of the run's ends (--strict, --fen, --divide); the others stay
// with takelongoption. Returns false for an argument that is none of them.
const char *startfen = nullptr;  // --fen: the record, null for none
uint32_t divideplies = 0;        // --divide: the plies, 0 for none

bool takerunoption(RunSettings &settings, const char *program, const char *arg) {
    const char *value;
    if (strcmp(arg, "--strict") == 0) {
        settings.strict = 1;
        return true;
    }
    if ((value = longvalue(arg, "--fen")) != nullptr) {
        if (startfen != nullptr) optionerror(program, "%s: --fen is given twice !\n", arg);
        startfen = value;
        return true;
    }
    if ((value = longvalue(arg, "--divide")) != nullptr) {
        if (divideplies != 0) optionerror(program, "%s: --divide is given twice !\n", arg);
        divideplies = optionnumber(program, arg, "--divide", value, "--divide=4");
        if (divideplies == 0) optionerror(program, "%s: the depth of --divide must be 1 or more !\n", arg);
        return true;
    }
    return false;
}

// Reads one file named on the command line: a FEN or EPD record, else a PGN
// check. The file is opened once and read from its first byte: the FEN and
// EPD probe looks at its head, and a PGN scan reads the same bytes, so a
// pipe or a FIFO loses nothing. Returns 0 when read, 1 when it could not be
// read, NOGAME when it holds neither a record nor a game (each reported).
constexpr int NOGAME = 2;

// A scan of a file named here runs on the scan's position, which starts as
// the session's; whatever it leaves there, the session takes over.
template <typename Scan>
int scanwith(Session &s, Scan scan) {
    s.checker->pos = s.pos;
    const int rc = scan();
    s.pos = s.checker->pos;
    return rc;
}

int readargument(Session &s, const char *arg) {
    // "-" names standard input, which the program reads as any other stream.
    const char *path = strcmp(arg, "-") == 0 ? "/dev/stdin" : arg;
    static InStream in;
    if (streamopen(&in, path) != 0 && streamfault(&in) != StreamFault::DECODE) {
        if (stoprequested) endinterrupted();
        fenopenfailure(&in, arg);
        if (startposition(s.pos) != 0) errorexit();
        const int rc = scanwith(s, [&] { return scanpgn(*s.checker, path, s.settings.verbose, s.outputs, {s.settings.jobs, s.settings.piecebytes}); });
        if (rc == SCANSTOPPED) endinterrupted();
        return rc == 1 ? 1 : 0;
    }
    // The head is kept for the FEN reader's complaint about a file that
    // turns out to hold no game either; the scan reads the stream past it.
    static char head[FENFILESIZE];
    const char *bytes = nullptr;
    const long got = streampeek(&in, &bytes, FENFILESIZE);
    if (got > 0) memcpy(head, bytes, size_t(got));
    // A start that cannot be decompressed is the scan's to report, once,
    // with the lines R prints; the FEN probe stays silent about it.
    const bool undecodable = got < 0 && streamfault(&in) == StreamFault::DECODE;
    if (!undecodable && readfenstream(s.sink, s.pos, &in, arg, 0) == 0) {
        streamclose(&in);
        return 0;
    }
    // The failed read left a half-built board, which a file without a
    // single game would hand on to the loop.
    if (startposition(s.pos) != 0) errorexit();
    const int rc = scanwith(s, [&] { return scanpgnstream(*s.checker, &in, arg, s.settings.verbose, s.outputs, {s.settings.jobs, s.settings.piecebytes}); });
    if (rc == SCANSTOPPED) endinterrupted();
    if (rc == 1) return 1;
    if (s.checker->totals.games == 0) {
        fflush(stdout);
        fprintf(stderr, "File %s holds no PGN game and no FEN or EPD record; as FEN it gives:\n", arg);
        if (got > 0) readfentext(s.sink, s.pos, head, int(got), arg, 1);
        if (startposition(s.pos) != 0) errorexit();
        return NOGAME;
    }
    notecheck(s);
    return 0;
}

// A failed write ends the run at once: the check under way gets its
// summary, and the page its end.
// The listener's context is the session, whose checker may be scanning.
void outputfailed(void *session, const char *what) {
    scanoutputfailed(*static_cast<Session *>(session)->checker, what);
    finishpage();
}

// A lone "-" is a file: standard input.
bool isoption(const char *arg) { return arg[0] == '-' && arg[1] != '\0'; }

// Only the second character names the option, so -quiet is -q; the rest of
// the argument is the number of -j, -r and -v and is ignored otherwise.
void takeoption(RunSettings &settings, const char *program, const char *arg) {
    uint32_t value = 0;
    switch (arg[1]) {
    case 'j':
        value = optionnumber(program, arg, "-j", arg + 2, "-j4");
        settings.jobs = value == 0 ? availablecores() : value;
        break;
    case 'p':
        settings.alsostdout = 1;
        break;
    case 'q':
        settings.quit = 1;
        break;
    case 'r':
        value = optionnumber(program, arg, "-r", arg + 2, "-r1");
        settings.seed = value;
        printf("Seed value = %08lX !\n", (unsigned long)settings.seed);
        break;
    case 's':
        settings.stdoutonly = 1;
        settings.alsostdout = 1;
        break;
    case 'v':
        value = optionnumber(program, arg, "-v", arg + 2, "-v10");
        settings.verbose = value;
        break;
    case '-':
        longoptionerror(program, arg);
    default:
        fflush(stdout);
        fprintf(stderr, "Illegal option: %c !\n", arg[1]);
        usage(program);
    }
}

}  // namespace

int main(int argc, char *argv[]) {
    const char *program = argc > 0 ? argv[0] : "chesscheck";
    // The session and the position it works on, for the whole run.
    static Position position;
    static MessageSink messages{};
    static Session s{position, messages};
    // The option pass fills the session's settings; they hold for the run.
    RunSettings &settings = s.settings;
    // The outputs of every PGN check (--report, --good, --bad, --html), for
    // the whole run: each scan feeds them, the ways out of the run close them.
    static RunOutputs runoutputs;
    s.outputs = &runoutputs;
    // The PGN checker every scan of the run goes through (files named here
    // and R): the run's statistics add up in it.
    static GameChecker checker;
    checker.reader.sink = &s.sink;
    s.checker = &checker;
    finishatexit(runoutputs);
    // A failed write ends the run with a message; a file-size limit is a
    // failed write (EFBIG), not a silent death.
    signal(SIGXFSZ, SIG_IGN);
    checkstandardstreams();
    listenwritefailure({outputfailed, &s});

    // Every option takes effect before any file is read, wherever it stands.
    for (int i = 1; i < argc; i++)
        if (isoption(argv[i]) && !takelongoption(program, argv[i]) && !takerunoption(settings, program, argv[i]))
            takeoption(settings, program, argv[i]);
    // The key tables, once for the whole run: every position set up later
    // (a record, each game of a scan, a worker's) uses them.
    makekeys(settings.seed);
    messages.streams = settings.stdoutonly   ? MessageStreams::STDOUT
                       : settings.alsostdout ? MessageStreams::BOTH
                                             : MessageStreams::STDERR;

    for (OutputFile &out : outputs)
        if (out.path != nullptr) makeoutput(&out);
    collectionopen(runoutputs, outputs[0].fd, outputs[1].fd, outputs[2].fd);
    collectionnames(runoutputs, outputs[0].name.c_str(), outputs[1].name.c_str(), outputs[2].name.c_str());
    // The page ends with the run (collectionclose), after every file and R command.
    collectionpage(runoutputs, htmlout.fd, htmlout.name.c_str());
    // The size of a parallel scan's pieces, for tests that cut small files.
    if (const char *piece = getenv("CHESSCHECK_PIECE_BYTES")) settings.piecebytes = strtoull(piece, nullptr, 10);

    if (startposition(s.pos) != 0) errorexit();

    if (startfen != nullptr && readfentext(s.sink, s.pos, startfen, int(strlen(startfen)), "--fen", 1) != 0)
        errorexit();

    // Without -q a file that cannot be read ends the run at once; with -q
    // every file is checked, and the end says whether one failed.
    // Ctrl-C stops the check of a file named here; the outputs are
    // finished, and the program ends with status 130.
    installinterrupt();
    int files = 0;
    bool failed = false;
    for (int i = 1; i < argc; i++) {
        if (isoption(argv[i])) continue;
        files++;
        armstop();
        const int rc = readargument(s, argv[i]);
        disarmstop();
        if (rc == 1 && !settings.quit && divideplies == 0) errorexit();
        if (rc != 0) failed = true;
    }
    if (divideplies != 0) {
        if (failed) errorexit();
        if (dividecommand(s, divideplies) != 0) errorexit();
        quitprogram();
    }
    if (settings.quit && files > 0) {
        if (failed) errorexit();
        quitprogram();
    }

    return commandloop(s);
}
