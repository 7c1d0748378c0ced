// A plain stream passes through: its end is the end of the raw bytes.
#include "stream/plaindecoder.h"

#include <cstring>
#include <new>

namespace {

class PlainDecoder final : public Decoder {
public:
    const char *start() override { return nullptr; }
    DecodeStep step(const char *in, size_t avail, char *out, size_t n, bool finish) override {
        const size_t k = avail < n ? avail : n;
        memcpy(out, in, k);
        return {k, k, k == 0 && finish ? DecodeStep::MEMBEREND : DecodeStep::GOING, nullptr};
    }
    bool passthrough() const override { return true; }
};

}  // namespace

Decoder *newplaindecoder() { return new (std::nothrow) PlainDecoder; }
