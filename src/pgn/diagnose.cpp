// Diagnostics of the PGN check, placed where the reader stands.
#include "pgn/diagnose.h"

#include "pgn/reader.h"
#include "pgn/stats.h"
#include "report/report.h"

Diagnostic pgndiag(Diag id) {
    return Diagnostic{id, diagdefaultkind(id), pgnreader.line, pgnreader.bytes, pgntotals.games + 1, nullptr, nullptr,
                      0, 0};
}

void pgnsay(Diag id, long a, long b, const char *word, const char *word2) {
    Diagnostic d = pgndiag(id);
    d.a = a;
    d.b = b;
    d.word = word;
    d.word2 = word2;
    diagnose(d);
}

void pgnsay(Diag id, const char *word, const char *word2) { pgnsay(id, 0, 0, word, word2); }
