// What the engines report, printed: the progress line, the root-move lines
// of m, M, b and g, the depth lines of b and g, the leaf reports of c and
// the dump of T. Every line is the text the commands have always printed,
// with the flushes where the console needs them.
#include "frontend/engineprinter.h"

#include <cstdio>
#include <cstdlib>

#include "report/report.h"
#include "search/bestmove.h"

NumText numstr(uint64_t value) {
    NumText t;
    char *p = t.text + sizeof t.text - 1;
    *p = '\0';
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value != 0 && p > t.text);
    // Right-aligned in the buffer: move it to the front.
    NumText out;
    int k = 0;
    while (*p) out.text[k++] = *p++;
    out.text[k] = '\0';
    return out;
}

void printnum(uint64_t value) { printf("%s", numstr(value).text); }

// The time is rounded to centiseconds; the rate is nodes per second rounded
// to the nearest whole number, computed in two parts so that nodes * 100
// cannot overflow.
void ConsolePrinter::progress(const SearchContext &ctx, uint64_t nodes) {
    if (!shown) printf("\n");
    shown = true;

    const TimeStamp start = ctx.start;
    const TimeStamp now = ctx.now();
    uint32_t sec = now.sec;
    uint32_t ms = now.ms;
    if (ms < start.ms) {
        sec -= 1;
        ms += 1000;
    }
    uint32_t cs = (ms - start.ms + 5) / 10;
    if (cs >= 100) {
        cs -= 100;
        sec += 1;
    }
    const uint32_t seconds = sec - start.sec;
    const uint32_t hours = seconds / 3600;
    const uint32_t minutes = seconds % 3600 / 60;
    const uint32_t secs = seconds % 60;
    const uint64_t total = uint64_t(seconds) * 100 + cs;

    fprintf(stderr, "%s nodes in ", numstr(nodes).text);
    if (hours > 0)
        fprintf(stderr, "%u:%02u:%02u.%02u", hours, minutes, secs, cs);
    else if (minutes > 0)
        fprintf(stderr, "%u:%02u.%02u", minutes, secs, cs);
    else
        fprintf(stderr, "%u.%02u", secs, cs);
    if (total == 0) {
        fprintf(stderr, "\r");
        return;
    }

    uint64_t q = nodes / total;
    const uint64_t r = nodes % total;
    uint64_t f = (r * 100 + total / 2) / total;
    if (f >= 100) {
        q += 1;
        f -= 100;
    }
    if (q == 0)
        fprintf(stderr, " -> %lu nodes/sec.\r", (unsigned long)f);
    else
        fprintf(stderr, " -> %s%02lu nodes/sec.\r", numstr(q).text, (unsigned long)f);
}

namespace {

void printline(const PrincipalLine &line) {
    for (int k = 0; k < line.length; k++) printf(" %s", line.text[k]);
    if (line.end == LineEnd::END) printf(" END");
    else if (line.end == LineEnd::BADINDEX) printf("ZZZZZZZ ERROR in printbest !\n");
    else if (line.end == LineEnd::ILLEGAL) printf("XXXXXX ERROR in printbest !!!!\n");
    if (line.keychanged) printf("HASHERROR in printbest !!!\n");
}

void indent(int times) {
    for (int k = 0; k < times; k++) printf("   ");
}

}  // namespace

// A searched root move's line is flushed before its search, whose progress
// lines go to stderr; the first of them ends it on stdout (progress), and
// the verdict then starts a line of its own.
void ConsolePrinter::rootmove(const SearchContext &, const RootMove &m) {
    if (m.verdict == Verdict::NONE) {
        if (m.kind == RootKind::LEGAL) {
            printf("Move %d (%d/%d): %s -> ", m.count, int(m.index + 1), int(m.total), m.text);
            return;
        }
        if (m.kind == RootKind::BEST)
            printf("%s %d/%d (%d) -> ", m.text, int(m.place), int(m.total), int(m.index));
        else
            printf("Testing move %d (%d/%d): %s -> ", m.count, int(m.index + 1), int(m.total), m.text);
        fflush(stdout);
        shown = false;
        return;
    }
    if (m.kind != RootKind::LEGAL && shown) printf("\n");
    switch (m.verdict) {
    case Verdict::MATES:
        printf("MATE !\n");
        break;
    case Verdict::MATED:
        printf(m.kind == RootKind::MATE ? "Got mated !\n" : "Mated\n");
        break;
    case Verdict::STALEMATE:
        printf("Stalemate !\n");
        break;
    case Verdict::NOMATE:
        printf("No mate\n");
        break;
    case Verdict::AVOIDS:
        printf("MATE avoided !\n");
        break;
    case Verdict::SCORED: {
        const int r = m.score;
        printf("%d", -r);
        if (abs(r) >= MATESHOWN) printf(r < 0 ? " Mate%02d" : " -Mate%02d", (m.depth - abs(r) + MATESCORE + 2) / 2);
        if (m.line != nullptr) printline(*m.line);
        printf(m.newbest ? " New best !\n" : "\n");
        break;
    }
    case Verdict::NONE:
        break;
    }
}

void ConsolePrinter::bestdepth(const SearchContext &, const BestResult &r) {
    if (r.move == -2) printf("You win !\n");
    else if (r.move == -1) printf("Draw !\n");
    else if (r.move >= 0) printf("Depth %d -> best move %s (%d) = %d !\n", r.depth, r.text, r.move, -r.score);
}

void ConsolePrinter::leaf(const SearchContext &ctx, const LeafReport &l) {
    if (l.skipped) {
        printf("%3lu: %s -> SKIPPED !\n", (unsigned long)l.number, l.path);
        return;
    }
    printf("%3lu: %s -> ", (unsigned long)l.number, l.path);
    printf("nnodes: %s", numstr(l.nnodes).text);
    printf(", enodes: %s", numstr(l.enodes).text);
    printf(", term: %s", numstr(l.termnodes).text);
    printf(", ill: %s", numstr(l.illnodes).text);
    printf("\n");
    printf("White wins = %lu, Black wins = %lu, Stalemates = %lu\n", (unsigned long)l.whitewins,
           (unsigned long)l.blackwins, (unsigned long)uint32_t(l.stalew + l.staleb));
    printf("Stale mates with white to move = %lu, black to move = %lu\n", (unsigned long)l.stalew,
           (unsigned long)l.staleb);
    progressnow(ctx);
    printf("\n");
    fflush(stdout);
}

void ConsolePrinter::dumpline(const SearchContext &, const DumpLine &line) {
    indent(line.indent);
    if (line.kind == DumpKind::MOVE) {
        printf("%2d: %s\n", line.index, line.text);
    } else if (line.kind == DumpKind::COUNT) {
        printf("%2d: %s -> nnodes=%s\n", line.index, line.text, numstr(line.nnodes).text);
    } else {
        printf("Total %lu + %lu = %lu nodes\n", (unsigned long)line.total, (unsigned long)line.moves,
               (unsigned long)uint32_t(line.total + line.moves));
    }
}

// On the streams, as every line of the printer.
void ConsolePrinter::findings(const SearchContext &, const CheckFindings &f) {
    MessageSink out{};
    printfindings(out, f);
}

void ConsolePrinter::tablefull(const SearchContext &) {
    fflush(stdout);
    fprintf(stderr, "All elements in bucket used by fixed elements !!!\n");
}
