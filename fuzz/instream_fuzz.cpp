// The input stream on arbitrary bytes: plain, gzip, bzip2, xz or zstd,
// whole, cut or corrupt, as a regular file or through a pipe. Byte 0 picks
// the way in (bit 0: a pipe, fed by a thread in pieces) and the pattern of
// read and peek sizes (the other bits); the rest is the file.
//
// Findings: a sanitizer report; two readings of the same bytes with
// different read sizes (one with peeks between) that differ in what they
// deliver, how they end or the fault's text; a plain stream that does not
// deliver its bytes exactly; a raw position that goes back, passes the
// file's size, or falls short of it at a clean end.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

#include "fuzz/fuzzsupport.h"
#include "stream/instream.h"

namespace {

// Decompressed bytes taken from one reading at most: a bomb of a few
// bytes could otherwise keep one input busy for minutes.
constexpr size_t TAKEMAX = size_t(8) << 20;

struct Reading {
    std::string text;
    long last = 0;  // the last streamread result: 0 at the end, -1 on a fault
    StreamFormat format = StreamFormat::PLAIN;
    StreamFault fault = StreamFault::NONE;
    std::string reason;
    bool opened = false;
};

// Writes the bytes into fd in pieces of 1 to 4096 bytes, then closes it.
void feed(int fd, const uint8_t *data, size_t size, uint32_t seed) {
    size_t done = 0;
    while (done < size) {
        seed = seed * 1103515245u + 12345u;
        size_t piece = 1 + (seed >> 16) % 4096;
        if (piece > size - done) piece = size - done;
        const ssize_t n = write(fd, data + done, piece);
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
}

// Opens the bytes as a file (a memfd: a regular file without the disk) or
// a pipe, reads to the end, a fault or TAKEMAX, and checks the raw count.
Reading readall(const uint8_t *data, size_t size, bool piped, uint32_t pattern, bool peeks) {
    static InStream s;
    Reading r;
    std::string path;
    std::thread writer;
    int fd = -1;
    if (piped) {
        int ends[2];
        if (pipe(ends) != 0) fuzzfail("no pipe");
        fd = ends[0];
        writer = std::thread(feed, ends[1], data, size, pattern);
    } else {
        fd = memfd_create("instream-fuzz", MFD_CLOEXEC);
        if (fd < 0 || write(fd, data, size) != ssize_t(size)) fuzzfail("no memfd");
    }
    path = "/proc/self/fd/" + std::to_string(fd);
    r.opened = streamopen(&s, path.c_str()) == 0;
    close(fd);
    r.format = streamformat(&s);
    if (r.opened) {
        if (!piped && (streamsizeknown(&s) != 1 || streamrawsize(&s) != size)) fuzzfail("wrong size of a file");
        static char buffer[70000];
        uint64_t rawpos = 0;
        uint32_t x = pattern;
        while (r.text.size() < TAKEMAX) {
            x = x * 1103515245u + 12345u;
            const size_t n = 1 + (x >> 8) % sizeof buffer;
            if (peeks && (x >> 30) == 0) {
                const char *head = nullptr;
                const long shown = streampeek(&s, &head, n);
                if (shown > long(n) || shown > long(STREAMPEEKMAX)) fuzzfail("peek shows too much");
                // The next read must deliver what the peek showed.
                if (shown > 0) {
                    const std::string seen(head, size_t(shown));
                    const long got = streamread(&s, buffer, size_t(shown));
                    if (got <= 0 || seen.compare(0, size_t(got), buffer, size_t(got)) != 0)
                        fuzzfail("a read after a peek differs");
                    r.text.append(buffer, size_t(got));
                    continue;
                }
            }
            r.last = streamread(&s, buffer, n);
            if (streamrawpos(&s) < rawpos) fuzzfail("the raw position went back");
            rawpos = streamrawpos(&s);
            if (!piped && rawpos > size) fuzzfail("the raw position passed the file's size");
            if (r.last <= 0) break;
            if (size_t(r.last) > n) fuzzfail("a read delivered more than asked");
            r.text.append(buffer, size_t(r.last));
        }
        if (r.last == 0 && rawpos != size) fuzzfail("a clean end before the file's end");
    }
    r.fault = streamfault(&s);
    r.reason = streamerror(&s);
    if ((r.fault == StreamFault::NONE) != (r.reason.empty())) fuzzfail("a fault without a reason, or the reverse");
    if (r.fault == StreamFault::STOPPED) fuzzfail("stopped with no stop requested");
    // Closing stops the writer: a pipe with no reader fails its writes.
    streamclose(&s);
    if (writer.joinable()) writer.join();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzzsilence();
    // A reading that stops early closes its pipe under the writer.
    signal(SIGPIPE, SIG_IGN);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const bool piped = (data[0] & 1) != 0;
    const uint32_t pattern = data[0] >> 1;
    data++;
    size--;
    const Reading a = readall(data, size, piped, pattern, false);
    const Reading b = readall(data, size, piped, pattern * 7 + 3, true);
    if (a.format != b.format || a.opened != b.opened) fuzzfail("two readings see different formats");
    // A reading cut at TAKEMAX ends where it ends; only whole ones compare.
    // Before a fault the bytes delivered may differ: zstd decodes a whole
    // frame at once when it and its room are there, and then delivers
    // nothing of a bad frame, so the one must begin the other.
    if (a.text.size() < TAKEMAX && b.text.size() < TAKEMAX) {
        if (a.last != b.last || a.fault != b.fault) fuzzfail("two readings end differently");
        const std::string &shorter = a.text.size() < b.text.size() ? a.text : b.text;
        const std::string &longer = a.text.size() < b.text.size() ? b.text : a.text;
        if (a.last == 0 ? a.text != b.text : longer.compare(0, shorter.size(), shorter) != 0)
            fuzzfail("two readings deliver different bytes");
    }
    if (a.opened && a.format == StreamFormat::PLAIN &&
        (a.last != 0 || a.text != std::string(reinterpret_cast<const char *>(data), size)))
        fuzzfail("a plain stream changed its bytes");
    return 0;
}
