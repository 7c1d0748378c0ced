// xz through liblzma, which takes concatenated streams and the padding
// between them itself.
#include "stream/xzdecoder.h"

#include <cstdint>
#include <lzma.h>
#include <new>

namespace {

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

class XzDecoder final : public Decoder {
public:
    ~XzDecoder() override { lzma_end(&l); }
    const char *start() override {
        // No memory limit: the dictionary the file was made with is needed.
        const lzma_ret rc = lzma_stream_decoder(&l, UINT64_MAX, LZMA_CONCATENATED);
        if (rc != LZMA_OK) return rc == LZMA_MEM_ERROR ? "out of memory" : "cannot set up liblzma";
        return nullptr;
    }
    DecodeStep step(const char *in, size_t avail, char *out, size_t n, bool finish) override {
        l.next_in = reinterpret_cast<const uint8_t *>(in);
        l.avail_in = avail;
        l.next_out = reinterpret_cast<uint8_t *>(out);
        l.avail_out = n;
        const lzma_ret rc = lzma_code(&l, finish ? LZMA_FINISH : LZMA_RUN);
        DecodeStep s = {avail - l.avail_in, n - l.avail_out, DecodeStep::GOING, nullptr};
        if (rc == LZMA_STREAM_END) {
            s.end = DecodeStep::MEMBEREND;
        } else if (rc != LZMA_OK) {
            s.end = DecodeStep::FAILED;
            s.fault = lzmareason(rc);
        }
        return s;
    }

private:
    // lzma_end is safe on a stream never set up.
    lzma_stream l = LZMA_STREAM_INIT;
};

}  // namespace

Decoder *newxzdecoder() { return new (std::nothrow) XzDecoder; }
