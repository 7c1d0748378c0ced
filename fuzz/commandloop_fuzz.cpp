// The command loop on arbitrary standard input. commandloop ends the process
// (q, the end of input, the error exit), so every input runs in a forked
// child: stdin from the input, the working directory a fresh scratch folder
// holding a small PGN, FEN and EPD file, stdout and stderr to /dev/null.
// Exit status 0 or 1 is the program's own way out; a signal, a sanitizer
// report or any other status is a finding, which the parent turns into a
// crash of its own so that libFuzzer keeps the input.
//
// The child's coverage counters are copied back to the parent through a
// shared mapping when it exits, so the fuzzer is guided by what the child
// reached.
//
// Bounds, applied to the input before it is fed (see shapeinput):
// - in lines of e, c, T, m and M every number is cut to a small cap, and
//   only the first few such lines are kept; the rest become empty lines, so
//   no input can ask for a search that runs for hours;
// - lines of b and g become empty lines: even at depth 0 the best-move
//   search's capture search runs for seconds on a busy middle game (13.6
//   million nodes on the well-known "kiwipete" position), too slow for a
//   fuzz run;
// - in lines of r, R and w every '/' becomes '_', so files are only ever
//   read and written inside the scratch folder (no /dev/zero, no /dev/stdin);
// - the child gets CHILDSECONDS of CPU-independent wall time (alarm) and is
//   reported as a hang past that.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "frontend/commandloop.h"
#include "frontend/input.h"
#include "frontend/session.h"
#include "fuzz/fuzzsupport.h"
#include "moves/moves.h"
#include "pgn/gamechecker.h"
#include "position/position.h"
#include "report/report.h"

// The inline 8-bit counters of the coverage instrumentation (counters.cpp).
uint8_t *countersbegin();
uint8_t *countersend();

extern "C" {
void __sanitizer_set_death_callback(void (*callback)(void));
void __sanitizer_set_report_fd(void *fd);
}

namespace {

constexpr unsigned CHILDSECONDS = 8;  // below the -timeout of the runs, so the child is the one caught
constexpr int SANITIZEREXIT = 86;     // the child's status after a sanitizer report
constexpr size_t MAXINPUT = 1 << 16;
constexpr int MAXSEARCHES = 6;  // e, c, T, m and M lines kept per input

// Largest number each search command may be given.
int searchcap(char letter) {
    switch (letter) {
    case 'e': return 3;
    case 'c': return 2;
    case 'T': return 3;
    case 'm': return 2;
    case 'M': return 1;
    default: return -1;
    }
}

char scratchbase[] = "/tmp/chesscheck-loop-fuzz-XXXXXX";
int inputfd = -1;
int nullfd = -1;
int reportfd = -1;
uint8_t *counters = nullptr;
uint8_t *sharedcounters = nullptr;
size_t ncounters = 0;
char shaped[MAXINPUT * 2];

const char SAMPLEPGN[] =
    "[Event \"x\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n"
    "[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n\n1. e4 {comment} (1. e3) Kd7 $1 *\n";
const char SAMPLEFEN[] = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\n";
const char SAMPLEEPD[] = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - bm Ra8#; id \"back rank\";\n";

void writefile(const char *dir, const char *name, const char *text) {
    char path[256];
    snprintf(path, sizeof path, "%s/%s", dir, name);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) fuzzfail("cannot write a scratch file");
    if (write(fd, text, strlen(text)) < 0) fuzzfail("cannot write a scratch file");
    close(fd);
}

// Empties the run folder. The program only makes plain files there (w), and
// names without '/' cannot reach anywhere else.
void emptydir(const char *dir) {
    DIR *d = opendir(dir);
    if (d == nullptr) fuzzfail("cannot open the run folder");
    while (const dirent *e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        char path[512];
        snprintf(path, sizeof path, "%s/%s", dir, e->d_name);
        if (unlink(path) != 0) fuzzfail("cannot empty the run folder");
    }
    closedir(d);
}

bool isblank(uint8_t c) { return c == ' ' || c == '\t'; }

// Copies the input line by line, applying the bounds described at the top.
size_t shapeinput(const uint8_t *data, size_t size) {
    size_t out = 0;
    int searches = 0;
    size_t i = 0;
    while (i < size) {
        size_t end = i;
        while (end < size && data[end] != '\n') end++;
        size_t p = i;
        while (p < end && isblank(data[p])) p++;
        const char letter = p < end ? char(data[p]) : '\0';
        const bool argument = p + 1 < end && isblank(data[p + 1]);
        const int cap = argument ? searchcap(letter) : -1;
        // A b alone, give or take blanks and carriage returns, or a g line.
        bool best = letter == 'b';
        for (size_t q = p + 1; best && q < end; q++)
            if (!isblank(data[q]) && data[q] != '\r') best = false;
        if (letter == 'g' && argument) best = true;

        if (best || (cap >= 0 && ++searches > MAXSEARCHES)) {
            // Dropped: the line becomes empty.
        } else if (cap >= 0) {
            for (size_t q = i; q < end;) {
                if (q > p && data[q] >= '0' && data[q] <= '9') {
                    // A run of digits becomes one digit no larger than the cap.
                    uint32_t value = 0;
                    while (q < end && data[q] >= '0' && data[q] <= '9') {
                        if (value < 10) value = value * 10 + (data[q] - '0');
                        q++;
                    }
                    shaped[out++] = char('0' + (value < uint32_t(cap) ? value : uint32_t(cap)));
                } else {
                    shaped[out++] = char(data[q++]);
                }
            }
        } else {
            const bool file = argument && (letter == 'r' || letter == 'R' || letter == 'w');
            for (size_t q = i; q < end; q++) shaped[out++] = (file && data[q] == '/') ? '_' : char(data[q]);
        }
        if (end < size) shaped[out++] = '\n';
        i = end + 1;
    }
    return out;
}

void savecounters() {
    if (sharedcounters != nullptr) memcpy(sharedcounters, counters, ncounters);
}

// The child ends through exit(): hand the coverage back and leave at once,
// before libFuzzer's own exit handler takes the exit for a fault of its own.
void childexit(int status, void *) {
    savecounters();
    fflush(stdout);
    fflush(stderr);
    _exit(status);
}

void childdeath() {
    savecounters();
    _exit(SANITIZEREXIT);
}

[[noreturn]] void runchild(const char *dir) {
    signal(SIGALRM, SIG_DFL);
    signal(SIGABRT, SIG_DFL);
    alarm(CHILDSECONDS);
    __sanitizer_set_death_callback(childdeath);
    __sanitizer_set_report_fd(reinterpret_cast<void *>(intptr_t(reportfd)));
    on_exit(childexit, nullptr);
    if (chdir(dir) != 0) _exit(SANITIZEREXIT + 1);
    dup2(inputfd, 0);
    if (getenv("CHESSCHECK_FUZZ_OUTPUT") == nullptr) {
        dup2(nullfd, 1);
        dup2(nullfd, 2);
    }
    // The parent's FILE pointers may point to /dev/null; the child's program
    // writes through the descriptors it now has.
    stdout = fdopen(1, "w");
    stderr = fdopen(2, "w");
    setvbuf(stderr, nullptr, _IONBF, 0);
    static Position position;
    static MessageSink messages{};
    static Session session{position, messages};
    // The PGN checker that R scans with, as main holds it.
    static GameChecker checker;
    checker.reader.sink = &messages;
    session.checker = &checker;
    if (startposition(position) != 0) errorexit();
    commandloop(session);
    exit(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    makekeys(0x12345678);
    fuzzsilence();
    if (mkdtemp(scratchbase) == nullptr) fuzzfail("cannot create the scratch folder");
    inputfd = memfd_create("chesscheck-loop-input", 0);
    nullfd = open("/dev/null", O_RDWR);
    reportfd = dup(2);
    if (inputfd < 0 || nullfd < 0 || reportfd < 0) fuzzfail("cannot set up the descriptors");
    counters = countersbegin();
    if (counters != nullptr && countersend() > counters) {
        ncounters = size_t(countersend() - counters);
        void *map = mmap(nullptr, ncounters, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) fuzzfail("cannot map the shared counters");
        sharedcounters = static_cast<uint8_t *>(map);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > MAXINPUT) return 0;
    const size_t n = shapeinput(data, size);
    if (ftruncate(inputfd, 0) != 0 || pwrite(inputfd, shaped, n, 0) != ssize_t(n) ||
        lseek(inputfd, 0, SEEK_SET) != 0)
        fuzzfail("cannot write the input");

    char dir[sizeof scratchbase + 16];
    snprintf(dir, sizeof dir, "%s/run", scratchbase);
    if (mkdir(dir, 0755) != 0 && errno != EEXIST) fuzzfail("cannot create a run folder");
    writefile(dir, "a.pgn", SAMPLEPGN);
    writefile(dir, "b.fen", SAMPLEFEN);
    writefile(dir, "c.epd", SAMPLEEPD);
    if (sharedcounters != nullptr) memset(sharedcounters, 0, ncounters);

    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) fuzzfail("cannot fork");
    if (child == 0) runchild(dir);

    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) fuzzfail("cannot wait for the child");
    for (size_t i = 0; i < ncounters; i++)
        if (sharedcounters[i] > counters[i]) counters[i] = sharedcounters[i];
    emptydir(dir);

    if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1)) return 0;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) fuzzfail("the command loop hung");
    if (WIFSIGNALED(status)) {
        fprintf(fuzzerr, "chesscheck fuzz: child killed by signal %d\n", WTERMSIG(status));
        fuzzfail("the command loop crashed");
    }
    fprintf(fuzzerr, "chesscheck fuzz: child exit status %d\n", WEXITSTATUS(status));
    fuzzfail(WEXITSTATUS(status) == SANITIZEREXIT ? "sanitizer report in the command loop (above)"
                                                  : "the command loop ended with an unexpected status");
}
