// Diagnostics of the PGN check, placed where the reader stands.
#include "pgn/diagnose.h"

#include "pgn/reader.h"
#include "report/report.h"

Diagnostic pgndiag(const PgnReader &rd, Diag id) {
    // Words and numbers start out empty, so a caller such as variantgame sets just what its
    // message quotes.
    return Diagnostic{id, diagdefaultkind(id), rd.line, rd.bytes, rd.game, nullptr, nullptr, 0, 0};
}

void pgnsay(const PgnReader &rd, Diag id, long a, long b, const char *word, const char *word2) {
    Diagnostic d = pgndiag(rd, id);
    d.a = a;
    d.b = b;
    d.word = word;
    d.word2 = word2;
    diagnose(*rd.sink, d);
}

// The explicit zeros select the overload above; without them this one would call itself endlessly.
void pgnsay(const PgnReader &rd, Diag id, const char *word, const char *word2) { pgnsay(rd, id, 0, 0, word, word2); }
