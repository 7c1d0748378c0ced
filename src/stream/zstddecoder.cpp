// zstd through libzstd, whose stream decoder goes on to the next frame by
// itself and skips skippable frames.
#include "stream/zstddecoder.h"

#include <new>
#include <zstd.h>

namespace {

class ZstdDecoder final : public Decoder {
public:
    ~ZstdDecoder() override { ZSTD_freeDCtx(z); }
    const char *start() override {
        if (z != nullptr) return nullptr;
        z = ZSTD_createDCtx();
        if (z == nullptr) return "out of memory";
        // Frames made with --long=31 need a window of up to 2 GiB, beyond
        // the library's default limit of 128 MiB; the window is what they
        // take, never more.
        const ZSTD_bounds window = ZSTD_dParam_getBounds(ZSTD_d_windowLogMax);
        if (!ZSTD_isError(window.error)) ZSTD_DCtx_setParameter(z, ZSTD_d_windowLogMax, window.upperBound);
        return nullptr;
    }
    DecodeStep step(const char *in, size_t avail, char *out, size_t n, bool) override {
        ZSTD_inBuffer input = {in, avail, 0};
        ZSTD_outBuffer output = {out, n, 0};
        const size_t rc = ZSTD_decompressStream(z, &output, &input);
        DecodeStep s = {input.pos, output.pos, DecodeStep::GOING, nullptr};
        if (ZSTD_isError(rc)) {
            s.end = DecodeStep::FAILED;
            s.fault = ZSTD_getErrorName(rc);
        } else if (rc == 0) {
            // A frame is decoded and flushed completely.
            s.end = DecodeStep::MEMBEREND;
        }
        return s;
    }

private:
    ZSTD_DCtx *z = nullptr;
};

}  // namespace

Decoder *newzstddecoder() { return new (std::nothrow) ZstdDecoder; }
