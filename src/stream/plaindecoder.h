// The decoder of the bytes as they are.
#pragma once

#include "stream/decoder.h"

// Null when memory is short.
Decoder *newplaindecoder();
