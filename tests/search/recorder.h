// An observer that keeps what an engine reports, as data, and a context with
// a table of its own to run the engines on: the engines' tests read records
// instead of captured text.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "search/context.h"
#include "search/observer.h"
#include "search/transtable.h"

namespace recorder {

struct Root {
    RootMove move;     // as reported once decided (the line pointer cleared)
    std::string line;  // b: the best line's texts, blank-separated
    LineEnd end = LineEnd::DEPTH;
};

struct Leaf {
    LeafReport report;  // path cleared
    std::string path;
};

class Recorder : public SearchObserver {
public:
    std::vector<uint64_t> progressat;  // node counts of the progress points
    std::vector<RootMove> started;     // root moves whose search began
    std::vector<Root> roots;           // root moves decided
    std::vector<BestResult> depths;
    std::vector<Leaf> leaves;
    std::vector<DumpLine> dump;  // text cleared
    std::vector<std::string> dumptext;
    std::vector<CheckFindings> checks;
    int tablefulls = 0;

    void progress(const SearchContext &, uint64_t nodes) override { progressat.push_back(nodes); }
    void rootmove(const SearchContext &, const RootMove &m) override {
        if (m.verdict == Verdict::NONE) {
            started.push_back(m);
            return;
        }
        Root r{m, "", LineEnd::DEPTH};
        if (m.line != nullptr) {
            for (int k = 0; k < m.line->length; k++) r.line += (k ? " " : "") + std::string(m.line->text[k]);
            r.end = m.line->end;
        }
        r.move.line = nullptr;
        roots.push_back(r);
    }
    void bestdepth(const SearchContext &, const BestResult &r) override { depths.push_back(r); }
    void leaf(const SearchContext &, const LeafReport &l) override {
        Leaf k{l, l.path};
        k.report.path = nullptr;
        leaves.push_back(k);
    }
    void dumpline(const SearchContext &, const DumpLine &line) override {
        dump.push_back(line);
        dump.back().text = nullptr;
        dumptext.push_back(line.text != nullptr ? line.text : "");
    }
    void findings(const SearchContext &, const CheckFindings &f) override { checks.push_back(f); }
    void tablefull(const SearchContext &) override { tablefulls++; }

    // The decided root move with this text, or nullptr.
    const Root *root(const std::string &text) const {
        for (const Root &r : roots)
            if (text == r.move.text) return &r;
        return nullptr;
    }
    int count(Verdict v) const {
        int n = 0;
        for (const Root &r : roots) n += r.move.verdict == v;
        return n;
    }
    // The MoveList indexes of the root moves in the order they were searched.
    std::vector<int> order() const {
        std::vector<int> o;
        for (const RootMove &m : started) o.push_back(int(m.index));
        return o;
    }
    void clear() { *this = Recorder(); }
};

// A context with its own table and recorder, the clock stopped at 1000 s.
struct Bench {
    Recorder seen;
    std::unique_ptr<TranspositionTable> table = std::make_unique<TranspositionTable>();
    SearchContext ctx{seen, *table};
    Bench() { ctx.clock = [] { return TimeStamp{1000, 0}; }; }
};

}  // namespace recorder
