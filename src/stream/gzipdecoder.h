// The decoder of gzip members through zlib.
#pragma once

#include "stream/decoder.h"

// Null when memory is short.
Decoder *newgzipdecoder();
