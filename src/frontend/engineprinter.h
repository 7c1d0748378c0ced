// The console side of the engines: the observer that prints what a count or
// a search reports while it runs, the progress line, and the decimal text
// of 64-bit counts.
#pragma once

#include <cstdint>

#include "search/observer.h"

// The decimal text of a count; printf("%s %s", numstr(a).text, numstr(b).text) works.
struct NumText {
    char text[21];  // the largest 64-bit value has 20 digits
};
NumText numstr(uint64_t value);
void printnum(uint64_t value);

class ConsolePrinter : public SearchObserver {
public:
    // "<nodes> nodes in <time>[ -> <rate> nodes/sec.]" and a carriage return
    // on stderr, so that successive lines overwrite each other; the first
    // since the last root move's line is preceded by a line end on stdout.
    void progress(const SearchContext &ctx, uint64_t nodes) override;
    // The progress line at the context's own count, as a command ends.
    void progressnow(const SearchContext &ctx) { progress(ctx, ctx.counts.nnodes); }
    void rootmove(const SearchContext &ctx, const RootMove &m) override;
    void bestdepth(const SearchContext &ctx, const BestResult &r) override;
    void leaf(const SearchContext &ctx, const LeafReport &leaf) override;
    void dumpline(const SearchContext &ctx, const DumpLine &line) override;
    void findings(const SearchContext &ctx, const CheckFindings &f) override;
    void tablefull(const SearchContext &ctx) override;

    // A progress line was written since the last root move's line opened;
    // kept from one command to the next, as the line end it stands for.
    bool shown = false;
};
