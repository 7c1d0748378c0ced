// The input stream: one descriptor read from its first byte, the format
// from the magic at its start, and one decode loop shared by the four
// libraries. A plain stream's reads go straight into the caller's buffer
// once the look-ahead is used up; a compressed one decodes straight into it.
#include "stream/instream.h"

#include <bzlib.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <lzma.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

struct StreamDecoder {
    z_stream zlib;
    bz_stream bzip;
    lzma_stream lzma;
    ZSTD_DStream *zstd;
    int live;  // the library's state is set up and must be released
};

namespace {

// What one decoder step ended with.
enum class Step { GOING,
                  MEMBEREND,
                  FAILED };

// A format's first bytes under a mask. bzip2's fourth byte is its block
// size, '1' to '9'; a zstd file may begin with a skippable frame (parallel
// compressors write one first), whose magic ends in any of 16 nibbles.
struct Magic {
    StreamFormat format;
    size_t size;
    unsigned char value[6];
    unsigned char mask[6];
};
const Magic MAGICS[] = {
    {StreamFormat::GZIP, 2, {0x1f, 0x8b}, {0xff, 0xff}},
    {StreamFormat::BZIP2, 4, {'B', 'Z', 'h', '0'}, {0xff, 0xff, 0xff, 0xf0}},
    {StreamFormat::XZ, 6, {0xfd, '7', 'z', 'X', 'Z', 0x00}, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
    {StreamFormat::ZSTD, 4, {0x28, 0xb5, 0x2f, 0xfd}, {0xff, 0xff, 0xff, 0xff}},
    {StreamFormat::ZSTD, 4, {0x50, 0x2a, 0x4d, 0x18}, {0xf0, 0xff, 0xff, 0xff}},
};

// Whether the first length bytes (at most the magic's size) agree with it.
bool fits(const Magic &m, const unsigned char *b, size_t length) {
    for (size_t i = 0; i < length && i < m.size; i++)
        if ((b[i] & m.mask[i]) != m.value[i]) return false;
    if (m.format == StreamFormat::BZIP2 && length >= 4) return b[3] >= '1' && b[3] <= '9';
    return true;
}

StreamFormat detect(const char *bytes, size_t length) {
    const unsigned char *b = reinterpret_cast<const unsigned char *>(bytes);
    for (const Magic &m : MAGICS)
        if (length >= m.size && fits(m, b, length)) return m.format;
    return StreamFormat::PLAIN;
}

// Whether more bytes could still complete a magic: a pipe is read on until
// they come or cannot; other text is taken as soon as its start rules out
// every format.
bool maybemagic(const char *bytes, size_t length) {
    const unsigned char *b = reinterpret_cast<const unsigned char *>(bytes);
    for (const Magic &m : MAGICS)
        if (length < m.size && fits(m, b, length)) return true;
    return false;
}

// Records the first fault; later ones are consequences of it.
void setfault(InStream *s, StreamFault fault, const char *reason) {
    if (s->fault != StreamFault::NONE) return;
    s->fault = fault;
    snprintf(s->reason, sizeof s->reason, "%s", reason);
}

void syscallfault(InStream *s, StreamFault fault, int error) {
    setfault(s, fault, strerror(error));
    s->errnum = error;
}

// Returns -1 with errno set again for a system fault, so that the caller's
// report can name it.
long faulted(const InStream *s) {
    if (s->fault == StreamFault::OPEN || s->fault == StreamFault::READ) errno = s->errnum;
    return -1;
}

// One read(2) call into the free end of raw: 0 with bytes added or rawend
// set, -1 on a fault.
int fillraw(InStream *s) {
    if (s->rawbegin == s->rawfill) s->rawbegin = s->rawfill = 0;
    ssize_t got;
    do got = read(s->fd, s->raw + s->rawfill, STREAMRAWSIZE - s->rawfill);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        syscallfault(s, StreamFault::READ, errno);
        return -1;
    }
    if (got == 0) s->rawend = 1;
    s->rawfill += size_t(got);
    return 0;
}

// Sets up the library for a member or frame; 0, or -1 with the fault set.
int startdecoder(InStream *s) {
    StreamDecoder *d = s->decoder;
    switch (s->format) {
    case StreamFormat::GZIP: {
        // 16 + 15: a gzip wrapper and the largest window.
        int rc = d->live ? inflateReset(&d->zlib) : inflateInit2(&d->zlib, 16 + MAX_WBITS);
        if (rc != Z_OK) {
            setfault(s, StreamFault::DECODE, rc == Z_MEM_ERROR ? "out of memory" : "cannot set up zlib");
            return -1;
        }
        break;
    }
    case StreamFormat::BZIP2: {
        // The library has no reset: each stream of a multi-stream file gets
        // its own state.
        if (d->live) BZ2_bzDecompressEnd(&d->bzip);
        d->live = 0;
        int rc = BZ2_bzDecompressInit(&d->bzip, 0, 0);
        if (rc != BZ_OK) {
            setfault(s, StreamFault::DECODE, rc == BZ_MEM_ERROR ? "out of memory" : "cannot set up libbz2");
            return -1;
        }
        break;
    }
    case StreamFormat::XZ: {
        // Concatenated streams and their padding are the library's work.
        lzma_ret rc = lzma_stream_decoder(&d->lzma, UINT64_MAX, LZMA_CONCATENATED);
        if (rc != LZMA_OK) {
            setfault(s, StreamFault::DECODE, rc == LZMA_MEM_ERROR ? "out of memory" : "cannot set up liblzma");
            return -1;
        }
        break;
    }
    case StreamFormat::ZSTD:
        // The stream decoder goes on to the next frame by itself.
        if (!d->live) {
            d->zstd = ZSTD_createDStream();
            if (d->zstd == nullptr) {
                setfault(s, StreamFault::DECODE, "out of memory");
                return -1;
            }
        }
        break;
    case StreamFormat::PLAIN:
        break;
    }
    d->live = 1;
    return 0;
}

void enddecoder(StreamDecoder *d, StreamFormat format) {
    if (d->live) {
        switch (format) {
        case StreamFormat::GZIP: inflateEnd(&d->zlib); break;
        case StreamFormat::BZIP2: BZ2_bzDecompressEnd(&d->bzip); break;
        case StreamFormat::XZ: lzma_end(&d->lzma); break;
        case StreamFormat::ZSTD: ZSTD_freeDStream(d->zstd); break;
        case StreamFormat::PLAIN: break;
        }
    }
    delete d;
}

const char *bzipreason(int rc) {
    switch (rc) {
    case BZ_DATA_ERROR: return "data integrity error: the compressed data is corrupt";
    case BZ_DATA_ERROR_MAGIC: return "not bzip2 data";
    case BZ_MEM_ERROR: return "out of memory";
    default: return "decompression failed";
    }
}

const char *lzmareason(lzma_ret rc) {
    switch (rc) {
    case LZMA_MEM_ERROR: return "out of memory";
    case LZMA_MEMLIMIT_ERROR: return "memory usage limit reached";
    case LZMA_FORMAT_ERROR: return "file format not recognized";
    case LZMA_OPTIONS_ERROR: return "unsupported compression options";
    case LZMA_DATA_ERROR: return "compressed data is corrupt";
    case LZMA_BUF_ERROR: return "unexpected end of the compressed data";
    default: return "decompression failed";
    }
}

// One library call on raw[rawbegin..rawfill) into out[0..n): sets *used
// and *made, and says whether a member or frame ended there or the data is
// bad (the fault then set). finish tells xz that no more input comes.
Step decodestep(InStream *s, char *out, size_t n, bool finish, size_t *used, size_t *made) {
    StreamDecoder *d = s->decoder;
    const size_t avail = s->rawfill - s->rawbegin;
    char *in = s->raw + s->rawbegin;
    // zlib and libbz2 count in unsigned int.
    if (n > UINT_MAX) n = UINT_MAX;
    switch (s->format) {
    case StreamFormat::GZIP: {
        z_stream &z = d->zlib;
        z.next_in = reinterpret_cast<Bytef *>(in);
        z.avail_in = uInt(avail);
        z.next_out = reinterpret_cast<Bytef *>(out);
        z.avail_out = uInt(n);
        int rc = inflate(&z, Z_NO_FLUSH);
        *used = avail - z.avail_in;
        *made = n - z.avail_out;
        if (rc == Z_STREAM_END) return Step::MEMBEREND;
        if (rc == Z_OK || rc == Z_BUF_ERROR) return Step::GOING;
        setfault(s, StreamFault::DECODE,
                 rc == Z_NEED_DICT   ? "needs a preset dictionary"
                 : rc == Z_MEM_ERROR ? "out of memory"
                 : z.msg != nullptr  ? z.msg
                                     : "compressed data is corrupt");
        return Step::FAILED;
    }
    case StreamFormat::BZIP2: {
        bz_stream &b = d->bzip;
        b.next_in = in;
        b.avail_in = unsigned(avail);
        b.next_out = out;
        b.avail_out = unsigned(n);
        int rc = BZ2_bzDecompress(&b);
        *used = avail - b.avail_in;
        *made = n - b.avail_out;
        if (rc == BZ_STREAM_END) return Step::MEMBEREND;
        if (rc == BZ_OK) return Step::GOING;
        setfault(s, StreamFault::DECODE, bzipreason(rc));
        return Step::FAILED;
    }
    case StreamFormat::XZ: {
        lzma_stream &l = d->lzma;
        l.next_in = reinterpret_cast<const uint8_t *>(in);
        l.avail_in = avail;
        l.next_out = reinterpret_cast<uint8_t *>(out);
        l.avail_out = n;
        lzma_ret rc = lzma_code(&l, finish ? LZMA_FINISH : LZMA_RUN);
        *used = avail - l.avail_in;
        *made = n - l.avail_out;
        if (rc == LZMA_STREAM_END) return Step::MEMBEREND;
        if (rc == LZMA_OK) return Step::GOING;
        setfault(s, StreamFault::DECODE, lzmareason(rc));
        return Step::FAILED;
    }
    case StreamFormat::ZSTD: {
        ZSTD_inBuffer input = {in, avail, 0};
        ZSTD_outBuffer output = {out, n, 0};
        size_t rc = ZSTD_decompressStream(d->zstd, &output, &input);
        *used = input.pos;
        *made = output.pos;
        if (ZSTD_isError(rc)) {
            setfault(s, StreamFault::DECODE, ZSTD_getErrorName(rc));
            return Step::FAILED;
        }
        // 0: a frame is decoded and flushed completely.
        return rc == 0 ? Step::MEMBEREND : Step::GOING;
    }
    case StreamFormat::PLAIN:
        break;
    }
    *used = *made = 0;
    return Step::GOING;
}

// Decodes up to n bytes into out: at least 1, 0 at the clean end of the
// last member, -1 on a fault. The end of the data inside a member is a
// fault, never a silent end; so is a step that neither reads nor writes.
long decode(InStream *s, char *out, size_t n) {
    if (s->fault != StreamFault::NONE) return faulted(s);
    for (;;) {
        if (s->rawbegin == s->rawfill && !s->rawend && fillraw(s) != 0) return faulted(s);
        const bool finish = s->rawend && s->rawbegin == s->rawfill;
        if (s->between) {
            if (finish) return 0;
            // More data after a member: it must be the next member.
            if (startdecoder(s) != 0) return faulted(s);
            s->between = 0;
        }
        size_t used = 0, made = 0;
        Step step = decodestep(s, out, n, finish, &used, &made);
        s->rawbegin += used;
        s->rawpos += used;
        if (step == Step::MEMBEREND) s->between = 1;
        // The bytes made before a fault go out first; the next call reports it.
        if (made > 0) return long(made);
        if (step == Step::FAILED) return faulted(s);
        if (step == Step::MEMBEREND) continue;
        if (finish && used == 0) {
            setfault(s, StreamFault::DECODE, "unexpected end of the compressed data");
            return faulted(s);
        }
        if (used == 0 && s->rawbegin < s->rawfill) {
            setfault(s, StreamFault::DECODE, "the decoder makes no progress");
            return faulted(s);
        }
    }
}

}  // namespace

int streamopen(InStream *s, const char *path) {
    s->fd = -1;
    s->format = StreamFormat::PLAIN;
    s->fault = StreamFault::NONE;
    s->errnum = 0;
    s->rawend = 0;
    s->between = 0;
    s->sizeknown = 0;
    s->rawsize = 0;
    s->rawpos = 0;
    s->decoder = nullptr;
    s->rawbegin = s->rawfill = 0;
    s->headbegin = s->headfill = 0;
    s->reason[0] = '\0';

    int fd;
    do fd = open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        syscallfault(s, StreamFault::OPEN, errno);
        return int(faulted(s));
    }
    s->fd = fd;
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        s->sizeknown = 1;
        s->rawsize = uint64_t(status.st_size);
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }

    // A pipe may deliver the magic in pieces.
    while (!s->rawend && maybemagic(s->raw, s->rawfill)) {
        if (fillraw(s) != 0) break;
    }
    if (s->fault == StreamFault::NONE) {
        s->format = detect(s->raw, s->rawfill);
        if (s->format != StreamFormat::PLAIN) {
            s->decoder = new (std::nothrow) StreamDecoder{};
            if (s->decoder == nullptr)
                setfault(s, StreamFault::DECODE, "out of memory");
            else
                startdecoder(s);
        }
    }
    if (s->fault != StreamFault::NONE) {
        streamclose(s);
        return int(faulted(s));
    }
    return 0;
}

long streamread(InStream *s, char *buffer, size_t n) {
    if (n == 0) return 0;
    if (n > size_t(LONG_MAX)) n = size_t(LONG_MAX);
    if (s->headbegin < s->headfill) {
        size_t k = s->headfill - s->headbegin;
        if (k > n) k = n;
        memcpy(buffer, s->head + s->headbegin, k);
        s->headbegin += k;
        return long(k);
    }
    if (s->format != StreamFormat::PLAIN) return decode(s, buffer, n);
    if (s->rawbegin < s->rawfill) {
        size_t k = s->rawfill - s->rawbegin;
        if (k > n) k = n;
        memcpy(buffer, s->raw + s->rawbegin, k);
        s->rawbegin += k;
        s->rawpos += k;
        return long(k);
    }
    if (s->fault != StreamFault::NONE) return faulted(s);
    if (s->rawend) return 0;
    ssize_t got;
    do got = read(s->fd, buffer, n);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        syscallfault(s, StreamFault::READ, errno);
        return faulted(s);
    }
    if (got == 0) s->rawend = 1;
    s->rawpos += uint64_t(got);
    return long(got);
}

long streampeek(InStream *s, const char **head, size_t n) {
    if (n > STREAMPEEKMAX) n = STREAMPEEKMAX;
    if (s->format == StreamFormat::PLAIN) {
        if (s->rawfill - s->rawbegin < n && s->rawbegin > 0) {
            memmove(s->raw, s->raw + s->rawbegin, s->rawfill - s->rawbegin);
            s->rawfill -= s->rawbegin;
            s->rawbegin = 0;
        }
        while (s->rawfill - s->rawbegin < n && !s->rawend && s->fault == StreamFault::NONE)
            fillraw(s);
        *head = s->raw + s->rawbegin;
        size_t shown = s->rawfill - s->rawbegin;
        if (shown == 0 && s->fault != StreamFault::NONE) return faulted(s);
        return long(shown < n ? shown : n);
    }
    if (s->headfill - s->headbegin < n && s->headbegin > 0) {
        memmove(s->head, s->head + s->headbegin, s->headfill - s->headbegin);
        s->headfill -= s->headbegin;
        s->headbegin = 0;
    }
    while (s->headfill - s->headbegin < n) {
        long made = decode(s, s->head + s->headfill, STREAMPEEKMAX - s->headfill);
        if (made <= 0) break;
        s->headfill += size_t(made);
    }
    *head = s->head + s->headbegin;
    size_t shown = s->headfill - s->headbegin;
    if (shown == 0 && s->fault != StreamFault::NONE) return faulted(s);
    return long(shown < n ? shown : n);
}

uint64_t streamrawsize(const InStream *s) { return s->rawsize; }

int streamsizeknown(const InStream *s) { return s->sizeknown; }

uint64_t streamrawpos(const InStream *s) { return s->rawpos; }

StreamFormat streamformat(const InStream *s) { return s->format; }

const char *streamformatname(StreamFormat format) {
    switch (format) {
    case StreamFormat::GZIP: return "gzip";
    case StreamFormat::BZIP2: return "bzip2";
    case StreamFormat::XZ: return "xz";
    case StreamFormat::ZSTD: return "zstd";
    case StreamFormat::PLAIN: break;
    }
    return "plain";
}

StreamFault streamfault(const InStream *s) { return s->fault; }

const char *streamerror(const InStream *s) { return s->reason; }

int streamclose(InStream *s) {
    if (s->decoder != nullptr) enddecoder(s->decoder, s->format);
    s->decoder = nullptr;
    if (s->fd < 0) return 0;
    const int fd = s->fd;
    s->fd = -1;
    return close(fd) == 0 ? 0 : -1;
}
