// The PGN check's way to a diagnostic: the record with the reader's line,
// byte and game number filled in, and its emission.
#pragma once

#include "report/diagnostic.h"

struct PgnReader;

// A diagnostic of the id where the reader stands, of its default kind.
Diagnostic pgndiag(const PgnReader &rd, Diag id);
// Emits one: the numbers and words its text quotes, in their order there.
void pgnsay(const PgnReader &rd, Diag id, long a = 0, long b = 0, const char *word = nullptr,
            const char *word2 = nullptr);
void pgnsay(const PgnReader &rd, Diag id, const char *word, const char *word2 = nullptr);
