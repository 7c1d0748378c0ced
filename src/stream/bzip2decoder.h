// The decoder of bzip2 streams through libbz2.
#pragma once

#include "stream/decoder.h"

// Null when memory is short.
Decoder *newbzip2decoder();
