// The decoder of zstd frames through libzstd.
#pragma once

#include "stream/decoder.h"

// Null when memory is short.
Decoder *newzstddecoder();
