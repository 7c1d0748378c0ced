// The replay of a capture's records.
#pragma once

#include <cstdint>

#include "report/capture.h"

// Prints a record of the kinds below CAPTURE_USER as the direct run would
// have printed it; a counted message gets countbase added to its count.
void capturereplay(const CaptureRecord &record, uint64_t countbase);
