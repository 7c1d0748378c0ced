// The decoder of xz streams through liblzma.
#pragma once

#include "stream/decoder.h"

// Null when memory is short.
Decoder *newxzdecoder();
