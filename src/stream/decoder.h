// One decoder per format behind one interface. A decoder holds its
// library's state and nothing else: the stream feeds it raw bytes and hands
// it the caller's buffer to decode into, so any number of decoders can run,
// each in a thread of its own.
#pragma once

#include <cstddef>

#include "stream/format.h"

// What one step of a decoder did: the raw bytes it consumed and the bytes
// it made, and how it ended.
struct DecodeStep {
    enum End { GOING,      // more to come
               MEMBEREND,  // a member or frame ended here: another may follow
               FAILED };   // the data is bad; fault says why
    size_t used;
    size_t made;
    End end;
    const char *fault;
};

class Decoder {
public:
    virtual ~Decoder() = default;
    // Readies the library for a member or frame, the first or one that
    // follows another: null, or the reason it cannot.
    virtual const char *start() = 0;
    // One library call on the raw bytes in[0..avail) into out[0..n).
    // finish says that no raw bytes come after these.
    virtual DecodeStep step(const char *in, size_t avail, char *out, size_t n, bool finish) = 0;
    // Whether the raw bytes are the text: the stream then reads straight
    // into the caller's buffer once its own is used up.
    virtual bool passthrough() const { return false; }
};

// A decoder for the format, not yet started; null when memory is short.
// The caller owns it.
Decoder *newdecoder(StreamFormat format);
