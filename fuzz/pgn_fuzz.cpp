// A whole PGN file through scanpgn. The first byte is the verbose level, so
// every combination of the verbose bits gets exercised; the rest is the file.
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "fuzz/fuzzsupport.h"
#include "moves/moves.h"
#include "moves/san.h"
#include "pgn/game.h"
#include "pgn/gamechecker.h"
#include "pgn/gameend.h"
#include "pgn/reader.h"
#include "pgn/scan.h"
#include "pgn/stats.h"
#include "pgn/verbose.h"
#include "pgn/writer.h"
#include "position/position.h"
#include "report/report.h"

namespace {

constexpr uint32_t SEED = 0x12345678;
char path[] = "/tmp/chesscheck-pgn-fuzz-XXXXXX";
int fd = -1;
MessageSink sink{};  // its messages go out on the streams
GameChecker checker;  // the run's, as main holds it

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    makekeys(SEED);
    fuzzsilence();
    checker.reader.sink = &sink;
    // The program sets up the start position before any file is scanned.
    if (startposition(checker.pos) != 0) fuzzfail("the start position does not set up");
    fd = mkstemp(path);
    if (fd < 0) fuzzfail("cannot create the scratch file");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const uint32_t verbose = data[0] & 0x7F;
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data + 1, size - 1, 0) != ssize_t(size - 1))
        fuzzfail("cannot write the scratch file");
    // After a failed scan the program takes the error exit, so the next input
    // starts from a sound position as a new run would; after a good one the
    // command loop goes on with the position, which must be sound.
    if (scanpgn(checker, path, verbose) != 0) {
        if (startposition(checker.pos) != 0) fuzzfail("the start position does not set up");
        return 0;
    }
    if (checker.pos.list[WHITE] == NOPIECE || checker.pos.list[BLACK] == NOPIECE)
        fuzzfail("a king is missing after a scan");
    if (checker.pos.hash != fullhash(checker.pos)) fuzzfail("key differs from the full hash after a scan");
    if (checker.pos.omoves > unsigned(MAXHISTORY)) fuzzfail("history beyond its capacity");
    return 0;
}
