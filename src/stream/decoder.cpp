// The decoder of each format.
#include "stream/decoder.h"

#include "stream/bzip2decoder.h"
#include "stream/gzipdecoder.h"
#include "stream/plaindecoder.h"
#include "stream/xzdecoder.h"
#include "stream/zstddecoder.h"

// Picks the factory matching the format and hands its result on as is, null included.
Decoder *newdecoder(StreamFormat format) {
    switch (format) {
    case StreamFormat::GZIP: return newgzipdecoder();
    case StreamFormat::BZIP2: return newbzip2decoder();
    case StreamFormat::XZ: return newxzdecoder();
    case StreamFormat::ZSTD: return newzstddecoder();
    // Leaves the switch instead of returning, so a value outside the enumerators also gets the
    // plain decoder.
    case StreamFormat::PLAIN: break;
    }
    return newplaindecoder();
}
