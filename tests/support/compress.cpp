// Compressed test data made with the four libraries.
#include "support/compress.h"

#include <gtest/gtest.h>

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

// Each case packs the whole text in one library call: it sizes out for the worst case, lets the
// library fill it, then cuts it to the length the library reports. A library error is recorded as
// a gtest failure but does not stop the function, so a string still comes back. Empty text gives a
// complete empty member or frame, not an empty string, except for PLAIN.
std::string compressed(StreamFormat format, const std::string &text) {
    std::string out;
    switch (format) {
    case StreamFormat::GZIP: {
        z_stream z{};
        // Adding 16 to the window bits asks zlib for a gzip header and trailer instead of its own
        // wrapper.
        EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        out.resize(deflateBound(&z, text.size()) + 32);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
        z.avail_in = uInt(text.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        // Z_FINISH ends the stream in this one call only if out has room for everything, hence the
        // bound above.
        EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        out.resize(z.total_out);
        deflateEnd(&z);
        break;
    }
    case StreamFormat::BZIP2: {
        // Passes the capacity in and takes the packed length back. The slack covers data that
        // grows: 300000 bytes get 303700.
        unsigned size = unsigned(text.size() + text.size() / 100 + 700);
        out.resize(size);
        EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char *>(text.data()),
                                           unsigned(text.size()), 9, 0, 0),
                  BZ_OK);
        out.resize(size);
        break;
    }
    case StreamFormat::XZ: {
        size_t size = 0;
        out.resize(lzma_stream_buffer_bound(text.size()));
        EXPECT_EQ(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr,
                                          reinterpret_cast<const uint8_t *>(text.data()), text.size(),
                                          reinterpret_cast<uint8_t *>(out.data()), &size, out.size()),
                  LZMA_OK);
        out.resize(size);
        break;
    }
    case StreamFormat::ZSTD: {
        // With the checksum, as the zstd tool writes it, so that corruption
        // is always seen.
        ZSTD_CCtx *c = ZSTD_createCCtx();
        ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
        out.resize(ZSTD_compressBound(text.size()));
        size_t size = ZSTD_compress2(c, out.data(), out.size(), text.data(), text.size());
        EXPECT_FALSE(ZSTD_isError(size));
        out.resize(size);
        ZSTD_freeCCtx(c);
        break;
    }
    case StreamFormat::PLAIN:
        out = text;
        break;
    }
    return out;
}
