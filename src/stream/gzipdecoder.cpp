// gzip through zlib: members one after another, each with its own header
// and trailer, as cat a.gz b.gz makes them.
#include "stream/gzipdecoder.h"

#include <climits>
#include <new>
#include <zlib.h>

namespace {

class GzipDecoder final : public Decoder {
public:
    ~GzipDecoder() override {
        if (live) inflateEnd(&z);
    }
    const char *start() override {
        // 16 + 15: a gzip wrapper and the largest window.
        const int rc = live ? inflateReset(&z) : inflateInit2(&z, 16 + MAX_WBITS);
        if (rc != Z_OK) return rc == Z_MEM_ERROR ? "out of memory" : "cannot set up zlib";
        live = true;
        return nullptr;
    }
    DecodeStep step(const char *in, size_t avail, char *out, size_t n, bool) override {
        // zlib counts in unsigned int.
        if (avail > UINT_MAX) avail = UINT_MAX;
        if (n > UINT_MAX) n = UINT_MAX;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in));
        z.avail_in = uInt(avail);
        z.next_out = reinterpret_cast<Bytef *>(out);
        z.avail_out = uInt(n);
        const int rc = inflate(&z, Z_NO_FLUSH);
        DecodeStep s = {avail - z.avail_in, n - z.avail_out, DecodeStep::GOING, nullptr};
        if (rc == Z_STREAM_END) {
            s.end = DecodeStep::MEMBEREND;
        } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
            s.end = DecodeStep::FAILED;
            s.fault = rc == Z_NEED_DICT   ? "needs a preset dictionary"
                      : rc == Z_MEM_ERROR ? "out of memory"
                      : z.msg != nullptr  ? z.msg
                                          : "compressed data is corrupt";
        }
        return s;
    }

private:
    z_stream z = {};
    bool live = false;  // z is set up and must be released
};

}  // namespace

Decoder *newgzipdecoder() { return new (std::nothrow) GzipDecoder; }
