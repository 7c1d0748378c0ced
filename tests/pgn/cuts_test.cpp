// Where the parallel scan may cut a file: the line count agrees with the
// reader on any mix of line ends, the search proposes game starts and not
// the lines a header or an escape line hides, finds the same cuts whether
// the bytes come at once or one by one and wherever the ring they lie in
// wraps, and the cut check of a piece's scan (pgnatgamestart at a game's
// end) holds exactly where the single scan stands between two games,
// wherever the bytes ahead of it wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pgn/cuts.h"
#include "pgn/game.h"
#include "pgn/lexis.h"
#include "pgn/gamechecker.h"
#include "pgn/reader.h"
#include "pgnrun.h"
#include "support/testpos.h"

namespace {

// text as a ring holds it when it wraps after wrap bytes: two stretches
// apart in memory (the whole text in one when wrap is past its end).
struct Wrapped {
    std::string first, second;
    Wrapped(const std::string &text, size_t wrap)
        : first(text.substr(0, wrap < text.size() ? wrap : text.size())),
          second(wrap < text.size() ? text.substr(wrap) : std::string()) {}
    RingSpan span() const { return RingSpan{first.data(), first.size(), second.data()}; }
};

constexpr size_t NOWRAP = SIZE_MAX;

// Every cut the search proposes in text, found with the bytes [0, end)
// arriving in steps of step bytes (the whole text at once when 0), held
// as a ring that wraps after wrap bytes.
std::vector<uint64_t> cutsof(const std::string &text, size_t step = 0, size_t wrap = NOWRAP) {
    const Wrapped window(text, wrap);
    std::vector<uint64_t> starts;
    CutSearch search;
    cutsearchstart(&search, 0, 0);
    size_t end = step == 0 ? text.size() : 0;
    for (;;) {
        const bool final = end >= text.size();
        Cut cut;
        if (findcut(&search, window.span(), 0, end, final, &cut) == 1) {
            EXPECT_LE(cut.need, end);
            starts.push_back(cut.start);
            continue;
        }
        if (final) return starts;
        end = end + step < text.size() ? end + step : text.size();
    }
}

TEST(PgnCuts, LineEndsCountAsTheReaderCountsLines) {
    // Texts of CR, LF and one other byte, long enough for the 64-byte steps.
    uint32_t state = 12345;
    for (int round = 0; round < 200; round++) {
        std::string text;
        const int length = round < 100 ? round : 64 + round * 7;
        for (int i = 0; i < length; i++) {
            state = state * 1103515245u + 12345u;
            const int pick = (state >> 16) % 4;
            text += pick == 0 ? '\r' : pick == 1 ? '\n'
                                                 : 'a';
        }
        uint64_t lines = 0;
        if (!text.empty()) {
            OpenReader r(text);
            while (pgngetline(testchecker().reader) == 0) {
            }
            lines = testchecker().reader.line;
        }
        // The reader counts a last line without a line end too.
        const bool open = !text.empty() && text.back() != '\r' && text.back() != '\n';
        EXPECT_EQ(countlineends(text.data(), text.size()) + (open ? 1 : 0), lines) << round;
    }
}

// Line ends in p[0..n) as lexis.h's rule finds them, one line end at a time.
uint64_t lineendsbyrule(const char *p, size_t n) {
    uint64_t count = 0;
    for (size_t i = 0; i < n;) {
        if (!islineend(p[i])) {
            i++;
            continue;
        }
        bool runout;
        i = lineendstop(p, i, n, &runout);
        count++;
    }
    return count;
}

TEST(PgnCuts, TheFastLineCountKeepsTheLineEndRule) {
    // Runs of CRs (some longer than a 64-byte block), LFs and other bytes
    // (CR and LF with the high bit set among them), counted from a few
    // starts to every end, so that runs cross the blocks and the end.
    uint32_t state = 2024;
    auto next = [&](uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % bound;
    };
    for (int round = 0; round < 60; round++) {
        std::string text;
        while (text.size() < 200) {
            switch (next(4)) {
            case 0: text.append(next(8) == 0 ? 60 + next(20) : 1 + next(4), '\r'); break;
            case 1: text.append(1 + next(3), '\n'); break;
            case 2: text += "\r\n"; break;
            default: text += "a \x8d\x8a"[next(4)]; break;
            }
        }
        for (size_t from = 0; from < 4; from++)
            for (size_t to = from; to <= text.size(); to++)
                ASSERT_EQ(countlineends(text.data() + from, to - from), lineendsbyrule(text.data() + from, to - from))
                    << round << " from " << from << " to " << to;
    }
}

// The offsets in text of the lines that begin with the given texts.
std::vector<uint64_t> offsets(const std::string &text, const std::vector<std::string> &lines) {
    std::vector<uint64_t> at;
    for (const std::string &l : lines) at.push_back(text.find(l));
    return at;
}

// The search never proposes the line it starts in, nor a tag line before it
// has seen a line with text: each case begins with such lines.
const std::string HEAD = "x\n1. e4 *\n";

TEST(PgnCuts, TheSearchProposesGameStartsOnly) {
    struct Case {
        const char *name;
        std::string text;
        std::vector<std::string> cuts;  // the proposed lines
    };
    const Case cases[] = {
        {"two games", HEAD + "\n[Event \"a\"]\n\n1. e4 1-0\n\n[Event \"b\"]\n\n1. d4 0-1\n", {"[Event \"a", "[Event \"b"}},
        {"blank line in a header", HEAD + "[Event \"a\"]\n\n[Site \"x\"]\n\n1. e4 *\n[Event \"b\"]\nx", {"[Event \"a", "[Event \"b"}},
        {"escape line after move text", HEAD + "%[Event\n[Event \"b\"]\nx", {"[Event \"b"}},
        {"escape line in a header", HEAD + "[Event \"a\"]\n% x\n[Site \"y\"]\n1. e4 *\n", {"[Event \"a"}},
        {"tag-like lines in a comment", HEAD + "1. e4 {a\n\n[Event \"x\"]\n} e5 1-0\n\n[Event \"b\"]\nx", {"[Event \"x", "[Event \"b"}},
        {"no tag name or no quote", HEAD + "[%clk 0:01]\n1. e4 *\n[Event]\n1. d4 *\n  [Event \"c\"]\nx", {"  [Event \"c"}},
        {"CR line ends", "x\r1. e4 *\r\r[Event \"a\"]\r\r1. e4 *\r\r[Event \"b\"]\r1. d4 *\r", {"[Event \"a", "[Event \"b"}},
        {"CR LF line ends", "x\r\n1. e4 *\r\n\r\n[Event \"a\"]\r\n\r\n1. e4 *\r\n[Event \"b\"]\r\n*\r\n", {"[Event \"a", "[Event \"b"}},
        {"a last line has no byte after it", HEAD + "[Event \"b\"]\n", {}},
        {"the look-ahead byte is there", HEAD + "[Event \"b\"]\n\n", {"[Event \"b"}},
    };
    for (const Case &k : cases) {
        const std::vector<uint64_t> expected = offsets(k.text, k.cuts);
        EXPECT_EQ(cutsof(k.text), expected) << k.name;
        EXPECT_EQ(cutsof(k.text, 1), expected) << k.name << ", a byte at a time";
        EXPECT_EQ(cutsof(k.text, 7), expected) << k.name << ", 7 bytes at a time";
        for (size_t wrap = 0; wrap < k.text.size(); wrap++)
            EXPECT_EQ(cutsof(k.text, 0, wrap), expected) << k.name << ", wrapped after " << wrap;
    }
}

// Scans text game after game as the file scan does and returns the
// proposed cuts at which the next game would begin after some game, the
// bytes ahead of the reader held as a ring that wraps after wrap bytes.
std::vector<uint64_t> heldcuts(const std::string &text, size_t wrap = NOWRAP) {
    const Wrapped ring(text, wrap);
    std::vector<uint64_t> proposed = cutsof(text), held;
    capture([&] {
        OpenReader r(text);
        GameChecker &c = testchecker();
        if (pgnskipws(c.reader) != 0) return;
        for (;;) {
            PgnEvents none;
            const int rc = pgngame(c, 14, none);
            if (rc != 0 && rc != 100) break;
            for (uint64_t cut : proposed) {
                const uint64_t line = 1 + countlineends(text.data(), cut);
                if (pgnnextgameat(c.reader, cut, line, ring.span() + (c.reader.bytes - 1)) &&
                    (held.empty() || held.back() < cut))
                    held.push_back(cut);
            }
        }
    });
    return held;
}

TEST(PgnCuts, TheCutCheckHoldsWhereTheScanStandsBetweenGames) {
    struct Case {
        const char *name;
        std::string text;
        std::vector<std::string> proposed;
        std::vector<std::string> held;
    };
    const Case cases[] = {
        // A comment ends at its close, a tag line inside it notwithstanding:
        // the cut the search proposes there does not hold.
        {"comment with a blank line and a tag line",
         HEAD + "\n[Event \"a\"]\n1. e4 {a\n\n[Event \"x\"]\n} e5 1-0\n\n[Event \"b\"]\n1. d4 *\n",
         {"[Event \"a", "[Event \"x", "[Event \"b"},
         {"[Event \"a", "[Event \"b"}},
        // A form feed is a blank to both, so the header goes on.
        {"form feed before a tag", HEAD + "[Event \"a\"]\n\f[Site \"b\"]\n[Round \"1\"]\n1. e4 *\n", {"[Event \"a"}, {"[Event \"a"}},
        // A byte-order mark before a tag line, two files concatenated: the
        // cut stands behind the mark, where the reader's line starts.
        {"byte-order mark before a header", HEAD + "[Event \"a\"]\n1. e4 *\n\xEF\xBB\xBF[Event \"b\"]\n1. d4 *\n", {"[Event \"a", "[Event \"b"}, {"[Event \"a", "[Event \"b"}},
        // After the end token the rest of its line is read as a game of its own.
        {"tag after the end token", HEAD + "[Event \"z\"]\n1. e4 1-0 [Event \"a\"]\n[Site \"b\"]\n1. d4 *\n", {"[Event \"z", "[Site"}, {"[Event \"z"}},
        {"garbage, then a game", HEAD + "x y z\n[Event \"a\"]\n1. e4 *\n", {"[Event \"a"}, {"[Event \"a"}},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(cutsof(k.text), offsets(k.text, k.proposed)) << k.name;
        EXPECT_EQ(heldcuts(k.text), offsets(k.text, k.held)) << k.name;
        for (size_t wrap = 0; wrap < k.text.size(); wrap++)
            EXPECT_EQ(heldcuts(k.text, wrap), offsets(k.text, k.held)) << k.name << ", wrapped after " << wrap;
    }
}

}  // namespace
