// Compressed test data made with the libraries themselves, so that the tests
// need no command-line tool.
#pragma once

#include <string>

#include "stream/instream.h"

// The text in the given format (PLAIN returns it as it is); zstd with the
// checksum, as its tool writes it, so that corruption is always seen.
std::string compressed(StreamFormat format, const std::string &text);
