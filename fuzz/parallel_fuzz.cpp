// -j against -j1: one PGN file scanned by one process and by several must
// print the same bytes in the same order (both streams into one), end with
// the same result and leave the same position for the command loop. Byte 0
// is the verbose level (its low 7 bits), byte 1 picks the workers (2 to 4)
// and the size of a piece (64 bytes times 1 to 64, so that even a short
// input is cut into several pieces), the rest is the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "fen/fen.h"
#include "fuzz/fuzzsupport.h"
#include "moves/moves.h"
#include "pgn/scan.h"
#include "report/report.h"
#include "pgn/gamechecker.h"
#include "pgn/stats.h"
#include "position/position.h"

namespace {

constexpr uint32_t SEED = 0x12345678;
char path[] = "/tmp/chesscheck-parallel-fuzz-XXXXXX";
int fd = -1;
MessageSink sink{};  // its messages go out on the streams
GameChecker checker;  // the run's, as main holds it

struct Outcome {
    int rc = 0;
    std::string printed;   // standard output and error as one stream
    std::string position;  // FEN, history length and key after a good scan
};

Outcome scan(uint32_t jobs, uint64_t piecebytes, uint32_t verbose) {
    Outcome o;
    char *text = nullptr;
    size_t size = 0;
    FILE *both = open_memstream(&text, &size);
    if (both == nullptr) fuzzfail("cannot open a memory stream");
    FILE *savedout = stdout, *savederr = stderr;
    stdout = both;
    stderr = both;
    // The statistics of -v64 are the run's: each scan here is a run of its own.
    checker.stats = PgnStats{};
    if (startposition(checker.pos) != 0) fuzzfail("the start position does not set up");
    o.rc = scanpgn(checker, path, verbose, nullptr, {jobs, piecebytes});
    stdout = savedout;
    stderr = savederr;
    fclose(both);
    o.printed.assign(text, size);
    free(text);
    if (o.rc == 0) {
        char record[FENSTRSIZE];
        makefenstr(checker.pos, record, sizeof record);
        o.position = std::string(record) + " " + std::to_string(uint64_t(checker.pos.omoves)) + " " +
                     std::to_string(checker.pos.hash.hi) + ":" + std::to_string(checker.pos.hash.lo);
    }
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    makekeys(SEED);
    fuzzsilence();
    checker.reader.sink = &sink;
    fd = mkstemp(path);
    if (fd < 0) fuzzfail("cannot create the scratch file");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const uint32_t verbose = data[0] & 0x7F;
    const uint32_t jobs = 2 + data[1] % 3;
    const uint64_t piecebytes = 64 * (1 + uint64_t(data[1] >> 2));
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data + 2, size - 2, 0) != ssize_t(size - 2))
        fuzzfail("cannot write the scratch file");
    const Outcome single = scan(1, 0, verbose);
    const Outcome parallel = scan(jobs, piecebytes, verbose);
    if (single.rc != parallel.rc) fuzzfail("-j ends with another result than -j1");
    if (single.printed != parallel.printed) {
        if (getenv("CHESSCHECK_FUZZ_OUTPUT") != nullptr)
            fprintf(fuzzerr, "-j1:\n%s\n-j%u:\n%s\n", single.printed.c_str(), jobs, parallel.printed.c_str());
        fuzzfail("-j prints other bytes than -j1");
    }
    if (single.position != parallel.position) {
        if (getenv("CHESSCHECK_FUZZ_OUTPUT") != nullptr)
            fprintf(fuzzerr, "-j1: %s\n-j%u: %s\n", single.position.c_str(), jobs, parallel.position.c_str());
        fuzzfail("-j leaves another position than -j1");
    }
    return 0;
}
