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
