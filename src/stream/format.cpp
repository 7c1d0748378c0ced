// The magic bytes of the four compressed formats.
#include "stream/format.h"

namespace {

// A format's first bytes under a mask. bzip2's fourth byte is its block
// size, '1' to '9'; a zstd file may begin with a skippable frame (parallel
// compressors write one first), whose magic ends in any of 16 nibbles.
// cutfrom: the fewest of its bytes that a whole file must hold to be taken
// as a cut copy rather than as text.
struct Magic {
    StreamFormat format;
    size_t size;
    size_t cutfrom;
    unsigned char value[6];
    unsigned char mask[6];
};
const Magic MAGICS[] = {
    {StreamFormat::GZIP, 2, 1, {0x1f, 0x8b}, {0xff, 0xff}},
    {StreamFormat::BZIP2, 4, 2, {'B', 'Z', 'h', '0'}, {0xff, 0xff, 0xff, 0xf0}},
    {StreamFormat::XZ, 6, 1, {0xfd, '7', 'z', 'X', 'Z', 0x00}, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
    {StreamFormat::ZSTD, 4, 2, {0x28, 0xb5, 0x2f, 0xfd}, {0xff, 0xff, 0xff, 0xff}},
    {StreamFormat::ZSTD, 4, 2, {0x50, 0x2a, 0x4d, 0x18}, {0xf0, 0xff, 0xff, 0xff}},
};

// Whether the first length bytes (at most the magic's size) agree with it.
bool fits(const Magic &m, const unsigned char *b, size_t length) {
    for (size_t i = 0; i < length && i < m.size; i++)
        if ((b[i] & m.mask[i]) != m.value[i]) return false;
    if (m.format == StreamFormat::BZIP2 && length >= 4) return b[3] >= '1' && b[3] <= '9';
    return true;
}

const unsigned char *bytesof(const char *bytes) { return reinterpret_cast<const unsigned char *>(bytes); }

}  // namespace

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

StreamFormat detectformat(const char *bytes, size_t length) {
    for (const Magic &m : MAGICS)
        if (length >= m.size && fits(m, bytesof(bytes), length)) return m.format;
    return StreamFormat::PLAIN;
}

bool maybemagic(const char *bytes, size_t length) {
    for (const Magic &m : MAGICS)
        if (length < m.size && fits(m, bytesof(bytes), length)) return true;
    return false;
}

StreamFormat cutformat(const char *bytes, size_t length) {
    for (const Magic &m : MAGICS)
        if (length >= m.cutfrom && length < m.size && fits(m, bytesof(bytes), length)) return m.format;
    return StreamFormat::PLAIN;
}
