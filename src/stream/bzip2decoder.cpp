// bzip2 through libbz2: streams one after another, as cat a.bz2 b.bz2 and
// the parallel compressors make them.
#include "stream/bzip2decoder.h"

#include <bzlib.h>
#include <climits>
#include <new>

namespace {

const char *bzipreason(int rc) {
    switch (rc) {
    case BZ_DATA_ERROR: return "data integrity error: the compressed data is corrupt";
    case BZ_DATA_ERROR_MAGIC: return "not bzip2 data";
    case BZ_MEM_ERROR: return "out of memory";
    default: return "decompression failed";
    }
}

class Bzip2Decoder final : public Decoder {
public:
    ~Bzip2Decoder() override {
        if (live) BZ2_bzDecompressEnd(&b);
    }
    const char *start() override {
        // The library has no reset: each stream gets a state of its own.
        if (live) BZ2_bzDecompressEnd(&b);
        live = false;
        b = bz_stream{};
        const int rc = BZ2_bzDecompressInit(&b, 0, 0);
        if (rc != BZ_OK) return rc == BZ_MEM_ERROR ? "out of memory" : "cannot set up libbz2";
        live = true;
        return nullptr;
    }
    DecodeStep step(const char *in, size_t avail, char *out, size_t n, bool) override {
        // libbz2 counts in unsigned int.
        if (avail > UINT_MAX) avail = UINT_MAX;
        if (n > UINT_MAX) n = UINT_MAX;
        b.next_in = const_cast<char *>(in);
        b.avail_in = unsigned(avail);
        b.next_out = out;
        b.avail_out = unsigned(n);
        const int rc = BZ2_bzDecompress(&b);
        DecodeStep s = {avail - b.avail_in, n - b.avail_out, DecodeStep::GOING, nullptr};
        if (rc == BZ_STREAM_END) {
            s.end = DecodeStep::MEMBEREND;
        } else if (rc != BZ_OK) {
            s.end = DecodeStep::FAILED;
            s.fault = bzipreason(rc);
        }
        return s;
    }

private:
    bz_stream b = {};
    bool live = false;  // b is set up and must be released
};

}  // namespace

Decoder *newbzip2decoder() { return new (std::nothrow) Bzip2Decoder; }
