// The formats an input stream may be in, and how the first bytes of a
// stream tell them apart: only the magic counts, never the file's name.
#pragma once

#include <cstddef>

enum class StreamFormat { PLAIN,
                          GZIP,
                          BZIP2,
                          XZ,
                          ZSTD };

// "plain", "gzip", "bzip2", "xz" or "zstd", for messages.
const char *streamformatname(StreamFormat format);

// The format whose magic the first length bytes begin with; PLAIN when none
// does, or when the bytes are too few to hold a whole magic.
StreamFormat detectformat(const char *bytes, size_t length);

// Whether more bytes could still complete a magic: a pipe is read on until
// they come or cannot, while other text is taken as soon as its start rules
// out every format.
bool maybemagic(const char *bytes, size_t length);

// For a whole stream of length bytes that ends inside a magic: the format
// it is a cut copy of, else PLAIN. Text may begin like a magic ("B", "[" or
// "("), so one byte counts only where no text begins with it.
StreamFormat cutformat(const char *bytes, size_t length);
