// The input stream: one descriptor read from its first byte, the format
// from the magic at its start, and one decode loop over the decoder of that
// format. A plain stream's reads go straight into the caller's buffer once
// the look-ahead is used up; a compressed one decodes straight into it.
#include "stream/instream.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "report/stop.h"
#include "stream/decoder.h"
#include "stream/rawinput.h"

namespace {

// Records the first fault; later ones are consequences of it.
void setfault(InStream *s, StreamFault fault, const char *reason) {
    if (s->fault != StreamFault::NONE) return;
    s->fault = fault;
    snprintf(s->reason, sizeof s->reason, "%s", reason);
}

// A failed system call: EINTR is what rawopen and rawread give for a stop.
void syscallfault(InStream *s, StreamFault fault, int error) {
    if (error == EINTR) fault = StreamFault::STOPPED;
    setfault(s, fault, fault == StreamFault::STOPPED ? "interrupted" : strerror(error));
    s->errnum = error;
}

// Returns -1 with errno set again for a system fault, so that the caller's
// report can name it.
long faulted(const InStream *s) {
    if (s->fault == StreamFault::OPEN || s->fault == StreamFault::READ) errno = s->errnum;
    if (s->fault == StreamFault::STOPPED) errno = EINTR;
    return -1;
}

// The stop request, looked at before any work: a stream that never waits
// (/dev/zero, a decompression bomb) is stopped here.
bool stopped(InStream *s) {
    if (stoprequested) syscallfault(s, StreamFault::STOPPED, EINTR);
    return s->fault == StreamFault::STOPPED;
}

// One read into the free end of raw: 0 with bytes added or rawend set, -1
// on a fault.
int fillraw(InStream *s) {
    if (s->rawbegin == s->rawfill) s->rawbegin = s->rawfill = 0;
    const ssize_t got = rawread(s->fd, s->sizeknown != 0, s->raw + s->rawfill, STREAMRAWSIZE - s->rawfill);
    if (got < 0) {
        syscallfault(s, StreamFault::READ, errno);
        return -1;
    }
    if (got == 0) s->rawend = 1;
    s->rawfill += size_t(got);
    return 0;
}

// Readies the decoder for a member or frame; 0, or -1 with the fault set.
int startdecoder(InStream *s) {
    const char *fault = s->decoder->start();
    if (fault == nullptr) return 0;
    setfault(s, StreamFault::DECODE, fault);
    return -1;
}

// Decodes up to n bytes into out: at least 1, 0 at the clean end of the
// last member, -1 on a fault. The end of the data inside a member is a
// fault, never a silent end; so is a step that neither reads nor writes.
long decode(InStream *s, char *out, size_t n) {
    // A fault ends the stream, but the plain bytes read before a failed
    // read still go out.
    if (stopped(s) || s->fault == StreamFault::DECODE || (s->fault != StreamFault::NONE && s->rawbegin == s->rawfill))
        return faulted(s);
    if (s->decoder == nullptr) {
        syscallfault(s, StreamFault::READ, EBADF);  // read after close
        return faulted(s);
    }
    for (;;) {
        if (s->rawbegin == s->rawfill && !s->rawend && fillraw(s) != 0) return faulted(s);
        const bool finish = s->rawend && s->rawbegin == s->rawfill;
        if (s->between) {
            if (finish) return 0;
            // More data after a member: it must be the next member.
            if (startdecoder(s) != 0) return faulted(s);
            s->between = 0;
        }
        const DecodeStep step = s->decoder->step(s->raw + s->rawbegin, s->rawfill - s->rawbegin, out, n, finish);
        s->rawbegin += step.used;
        s->rawpos += step.used;
        if (step.end == DecodeStep::MEMBEREND) s->between = 1;
        if (step.end == DecodeStep::FAILED) setfault(s, StreamFault::DECODE, step.fault);
        // The bytes made before a fault go out first; the next call reports it.
        if (step.made > 0) return long(step.made);
        if (step.end == DecodeStep::FAILED) return faulted(s);
        if (step.end == DecodeStep::MEMBEREND) continue;
        if (finish && step.used == 0) {
            setfault(s, StreamFault::DECODE, "unexpected end of the compressed data");
            return faulted(s);
        }
        if (step.used == 0 && s->rawbegin < s->rawfill) {
            setfault(s, StreamFault::DECODE, "the decoder makes no progress");
            return faulted(s);
        }
    }
}

// Reads until the first bytes decide the format (a pipe may deliver the
// magic in pieces) and sets up its decoder; 0, or -1 with the fault set.
int takeformat(InStream *s) {
    while (!s->rawend && maybemagic(s->raw, s->rawfill))
        if (fillraw(s) != 0) return -1;
    s->format = detectformat(s->raw, s->rawfill);
    if (s->rawend && s->format == StreamFormat::PLAIN) {
        const StreamFormat cut = cutformat(s->raw, s->rawfill);
        if (cut != StreamFormat::PLAIN) {
            s->format = cut;
            setfault(s, StreamFault::DECODE, "unexpected end of the compressed data");
            return -1;
        }
    }
    s->decoder = newdecoder(s->format);
    if (s->decoder == nullptr) {
        setfault(s, StreamFault::DECODE, "out of memory");
        return -1;
    }
    return startdecoder(s);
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

    RawFile file;
    if (stopped(s)) return int(faulted(s));
    if (rawopen(path, &file) != 0) {
        syscallfault(s, StreamFault::OPEN, errno);
        return int(faulted(s));
    }
    s->fd = file.fd;
    s->sizeknown = file.regular ? 1 : 0;
    s->rawsize = file.size;
    if (takeformat(s) != 0) {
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
    const bool direct = s->decoder != nullptr && s->decoder->passthrough() && s->rawbegin == s->rawfill &&
                        !s->rawend && s->fault == StreamFault::NONE;
    if (!direct) return decode(s, buffer, n);
    // Plain text with nothing held back: straight from read(2).
    if (stopped(s)) return faulted(s);
    const ssize_t got = rawread(s->fd, s->sizeknown != 0, buffer, n);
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
    if (s->decoder != nullptr && s->decoder->passthrough()) {
        // Plain text is shown from raw itself.
        if (s->rawfill - s->rawbegin < n && s->rawbegin > 0) {
            memmove(s->raw, s->raw + s->rawbegin, s->rawfill - s->rawbegin);
            s->rawfill -= s->rawbegin;
            s->rawbegin = 0;
        }
        while (s->rawfill - s->rawbegin < n && !s->rawend && s->fault == StreamFault::NONE && !stopped(s))
            fillraw(s);
        *head = s->raw + s->rawbegin;
        const size_t shown = s->rawfill - s->rawbegin;
        if (shown == 0 && s->fault != StreamFault::NONE) return faulted(s);
        return long(shown < n ? shown : n);
    }
    if (s->headfill - s->headbegin < n && s->headbegin > 0) {
        memmove(s->head, s->head + s->headbegin, s->headfill - s->headbegin);
        s->headfill -= s->headbegin;
        s->headbegin = 0;
    }
    while (s->headfill - s->headbegin < n) {
        const long made = decode(s, s->head + s->headfill, STREAMPEEKMAX - s->headfill);
        if (made <= 0) break;
        s->headfill += size_t(made);
    }
    *head = s->head + s->headbegin;
    const size_t shown = s->headfill - s->headbegin;
    if (shown == 0 && s->fault != StreamFault::NONE) return faulted(s);
    return long(shown < n ? shown : n);
}

uint64_t streamrawsize(const InStream *s) { return s->rawsize; }

int streamsizeknown(const InStream *s) { return s->sizeknown; }

uint64_t streamrawpos(const InStream *s) { return s->rawpos; }

StreamFormat streamformat(const InStream *s) { return s->format; }

StreamFault streamfault(const InStream *s) { return s->fault; }

const char *streamerror(const InStream *s) { return s->reason; }

int streamclose(InStream *s) {
    delete s->decoder;
    s->decoder = nullptr;
    if (s->fd < 0) return 0;
    const int fd = s->fd;
    s->fd = -1;
    return close(fd) == 0 ? 0 : -1;
}
