// An input byte stream read once from its first byte: a regular file, a
// pipe, a FIFO, /dev/stdin or a process substitution, plain or compressed
// with gzip, bzip2, xz or zstd. The format is taken from the magic bytes at
// the start, never from the name; a file that is not compressed passes
// through byte for byte. Nothing is read twice, so a pipe loses nothing.
//
// Memory is bounded: the record holds its two 64 KiB buffers, and a
// compressed stream adds one decoder set up at open, whose size the
// compressor's settings fix, never the file's length: gzip about 40 KiB,
// bzip2 -9 about 3.5 MiB, xz its dictionary (8 MiB at -6, 64 MiB at -9),
// zstd its window (2 to 8 MiB at levels 1 to 19, up to 2 GiB with
// --long=31). The record is large: keep it static or on the heap.
//
// Every wait of the stream hears Ctrl-C: a stop request (report/stop.h)
// ends an open that waits for a FIFO's writer, a read that waits for data,
// and a long decompression, and the stream then reports STOPPED.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stream/format.h"

// Which step failed: open(2), read(2), or the decompression (the data is
// corrupt, truncated, or needs more than the library allows); or the
// stream was stopped by a stop request.
enum class StreamFault { NONE,
                         OPEN,
                         READ,
                         DECODE,
                         STOPPED };

constexpr size_t STREAMRAWSIZE = 65536;  // raw bytes per read call
constexpr size_t STREAMPEEKMAX = 65536;  // the longest head streampeek shows

class Decoder;

struct InStream {
    int fd;  // -1 when closed
    StreamFormat format;
    StreamFault fault;  // set once; the stream then only reports it
    int errnum;         // errno of an OPEN or READ fault
    int rawend;         // read(2) returned 0
    int between;        // a member or frame ended: the next may follow
    int sizeknown;      // the file is a regular file of rawsize bytes: its reads never wait
    uint64_t rawsize;
    uint64_t rawpos;             // raw bytes passed on or fed to the decoder
    Decoder *decoder;            // owned; null when closed
    size_t rawbegin, rawfill;    // unconsumed raw bytes: raw[rawbegin..rawfill)
    size_t headbegin, headfill;  // decoded look-ahead: head[headbegin..headfill)
    char reason[160];            // the fault's text
    char raw[STREAMRAWSIZE];
    char head[STREAMPEEKMAX];  // used only by streampeek on a compressed stream
};

// Opens path read-only (a FIFO waits for its writer, as open(2) does),
// reads the first bytes to detect the format (from a pipe only until they
// decide it) and sets up its decoder. A whole file that ends inside a
// format's magic is a truncated file of that format. 0 on success; -1 on
// failure with the descriptor closed, streamfault and streamerror saying
// what failed, and errno set for an OPEN or READ fault (EINTR when
// stopped).
int streamopen(InStream *s, const char *path);

// Copies up to n decompressed bytes into buffer: at least 1 unless at the
// end or after a fault; 0 at the end; -1 on a fault (errno set for a READ
// fault). Bytes decoded before a fault are all delivered before the -1;
// a stop request is heard at once.
long streamread(InStream *s, char *buffer, size_t n);

// Shows the next up to n bytes (at most STREAMPEEKMAX) in *head without
// consuming them: the following streamread calls deliver the same bytes.
// Returns the number shown, fewer only at the end or before a fault; 0 at
// the end; -1 on a fault with nothing shown. *head is valid until the next
// call on the stream.
long streampeek(InStream *s, const char **head, size_t n);

// The size of the file on disk if it is a regular file, else 0.
uint64_t streamrawsize(const InStream *s);
// 1 when streamrawsize is the file's size, 0 for a pipe, FIFO or device.
int streamsizeknown(const InStream *s);
// Raw (for a compressed file: compressed) bytes consumed so far, for
// progress against streamrawsize. Equals it once a regular file is read
// to its end.
uint64_t streamrawpos(const InStream *s);

StreamFormat streamformat(const InStream *s);

StreamFault streamfault(const InStream *s);
// The fault's reason: strerror's text for OPEN and READ, the library's
// reason (or the end of the data inside a stream) for DECODE; "" if none.
const char *streamerror(const InStream *s);

// Releases the decoder and closes the descriptor: 0, or -1 with errno set
// when close(2) fails. Safe after a failed open and when called twice.
int streamclose(InStream *s);
