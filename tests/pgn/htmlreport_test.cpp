// The page of --html: read back with a strict XML-style checker (every tag
// closed and nested, attributes quoted, no stray '<' or '&'), one board per
// move fault with the FEN the JSON report gives, hostile tag values
// escaped, the cap on games shown, and the same page with -j.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "pgn/collection.h"
#include "pgn/htmlreport.h"
#include "pgn/pgnrun.h"
#include "pgn/verbose.h"
#include "support/json.h"

namespace {

std::string readall(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Empty when page is well-formed XML (with the HTML doctype allowed
// before the root), else where and why it is not.
std::string xmlfault(const std::string &page) {
    std::vector<std::string> open;
    int roots = 0;
    size_t i = 0;
    const size_t n = page.size();
    auto fault = [&](const std::string &why) { return why + " at byte " + std::to_string(i); };
    auto isname = [](char c) { return isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_'; };
    // A reference at i: one of the five XML names or a character number.
    auto reference = [&]() {
        const size_t end = page.find(';', i);
        if (end == std::string::npos || end - i > 10) return false;
        const std::string name = page.substr(i + 1, end - i - 1);
        bool ok = name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
        if (name.size() > 1 && name[0] == '#') ok = name.find_first_not_of("0123456789", 1) == std::string::npos;
        i = end + 1;
        return ok;
    };
    while (i < n) {
        if (page[i] == '&') {
            if (!reference()) return fault("bad reference");
            continue;
        }
        if (page[i] != '<') {
            i++;
            continue;
        }
        if (page.compare(i, 9, "<!DOCTYPE") == 0) {
            if (roots > 0 || !open.empty()) return fault("late doctype");
            i = page.find('>', i) + 1;
            continue;
        }
        const bool closing = i + 1 < n && page[i + 1] == '/';
        size_t k = i + (closing ? 2 : 1);
        const size_t start = k;
        while (k < n && isname(page[k])) k++;
        const std::string name = page.substr(start, k - start);
        if (name.empty()) return fault("stray '<'");
        if (closing) {
            if (open.empty() || open.back() != name || k >= n || page[k] != '>') return fault("bad </" + name + ">");
            open.pop_back();
            i = k + 1;
            continue;
        }
        // Attributes: name="value" with no '<' and only sound references.
        for (;;) {
            while (k < n && isspace(static_cast<unsigned char>(page[k]))) k++;
            if (k >= n) return fault("open tag");
            if (page[k] == '>' || page.compare(k, 2, "/>") == 0) break;
            const size_t a = k;
            while (k < n && isname(page[k])) k++;
            if (k == a || k + 1 >= n || page[k] != '=' || page[k + 1] != '"') return fault("bad attribute");
            const size_t end = page.find('"', k + 2);
            if (end == std::string::npos) return fault("open attribute");
            for (i = k + 2; i < end;) {
                if (page[i] == '<') return fault("'<' in attribute");
                if (page[i] == '&' && !reference()) return fault("bad reference");
                if (page[i] != '&') i++;
            }
            k = end + 1;
        }
        if (open.empty() && ++roots > 1) return fault("second root");
        if (page[k] == '/') k++;
        else open.push_back(name);
        i = k + 1;
    }
    if (!open.empty()) return "unclosed <" + open.back() + ">";
    return roots == 1 ? "" : "no root";
}

size_t count(const std::string &text, const std::string &what) {
    size_t found = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) found++;
    return found;
}

// A scan of text with the page and the JSON report; both files' contents.
struct Outputs {
    std::string page;
    std::vector<JsonValue> report;
};

Outputs scanpathwithpage(const std::string &path, uint32_t verbose, ScanThreads threads = {}) {
    char names[2][32] = {"/tmp/htmlpageXXXXXX", "/tmp/htmlrepXXXXXX"};
    const int pagefd = mkstemp(names[0]), reportfd = mkstemp(names[1]);
    RunOutputs outputs;
    collectionpage(outputs, pagefd, "html file");
    collectionopen(outputs, reportfd, -1, -1);
    scanpath(path, verbose, &outputs, threads);
    collectionpageclose(outputs);
    close(reportfd);
    Outputs o;
    o.page = readall(names[0]);
    std::istringstream lines(readall(names[1]));
    for (std::string line; std::getline(lines, line);) {
        std::string error;
        o.report.push_back(parsejson(line, &error));
        EXPECT_EQ(error, "") << line;
    }
    for (char *name : names) unlink(name);
    return o;
}

Outputs scanwithpage(const std::string &text, uint32_t verbose) { return scanpathwithpage(tempfile(text), verbose); }

const char *const HOSTILE = "<script>alert(1)</script> \"&'";

const std::string FAULTY =
    "[Event \"clean\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n"
    "[Event \"" +
    std::string("<script>alert(1)</script> \\\"&'") +
    "\"]\n[White \"A & B\"]\n[Result \"*\"]\n\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ke3 Nf6 *\n\n"
    "[Event \"word\"]\n[Result \"1-0\"]\n\n1. d4 d5 2. c4 Zz9 3. Nc3 1-0\n\n"
    "[Event \"fen\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n[Result \"*\"]\n\n1. e5 *\n\n"
    "[Event \"mismatch\"]\n[Result \"0-1\"]\n\n1. d4 d5 1-0\n";

TEST(HtmlReport, CheckerRefusesWhatIsNotWellFormed) {
    EXPECT_EQ(xmlfault("<!DOCTYPE html>\n<html><p a=\"1 &amp; 2\">x &#39; y<br/></p></html>\n"), "");
    for (const char *bad : {"<html><p></html>", "<html><p>a < b</p></html>", "<html>&nbsp;</html>",
                            "<html><p a=1></p></html>", "<html>", "<html/><html/>", "<html>a & b</html>"})
        EXPECT_NE(xmlfault(bad), "") << bad;
}

TEST(HtmlReport, WellFormedWithABoardAndTheReportsFenAtEveryMoveFault) {
    const Outputs o = scanwithpage(FAULTY, VERBOSE_LEGAL | VERBOSE_WARNALL);
    EXPECT_EQ(xmlfault(o.page), "");
    EXPECT_EQ(count(o.page, "<script"), 0u);
    EXPECT_EQ(count(o.page, "<article class=\"game\""), 4u);

    // The FENs of the report's move faults, in order, each in the page
    // beside a board of its own.
    std::vector<std::string> fens;
    for (const JsonValue &line : o.report)
        for (const JsonValue &m : line["messages"].items)
            if (m["fen"].kind == JsonValue::STRING) {
                EXPECT_EQ(m["kind"].text, "illegal-move");
                fens.push_back(m["fen"].text);
            }
    const std::vector<std::string> expected = {
        "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4",
        "rnbqkbnr/ppp1pppp/8/3p4/2PP4/8/PP2PPPP/RNBQKBNR b KQkq - 0 2",
        "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    };
    EXPECT_EQ(fens, expected);
    EXPECT_EQ(count(o.page, "class=\"board\""), fens.size());
    size_t at = 0;
    for (const std::string &fen : fens) {
        at = o.page.find("<code class=\"fen\">" + fen + "</code>", at);
        EXPECT_NE(at, std::string::npos) << fen;
    }
    // The last move marked, none before the first move of a FEN game; the word marked.
    EXPECT_NE(o.page.find("last move a7a6"), std::string::npos);
    EXPECT_NE(o.page.find("no move played yet"), std::string::npos);
    EXPECT_NE(o.page.find("<mark>Ke3</mark>"), std::string::npos);
    EXPECT_NE(o.page.find("<mark>Zz9</mark>"), std::string::npos);
}

TEST(HtmlReport, HostileTagValuesAndBytesAreEscaped) {
    std::string high;
    for (int b = 0x01; b <= 0xFF; b++)
        if (b != '"' && b != '\\' && b != '\n' && b != '\r') high += char(b);
    const std::string longvalue(5000, 'x');
    const Outputs o = scanwithpage(
        FAULTY + "\n[Event \"" + high + "\"]\n[White \"" + longvalue + "\"]\n\n1. Ke2 *\n", VERBOSE_PROGRESS);
    EXPECT_EQ(xmlfault(o.page), "");
    EXPECT_EQ(count(o.page, "<script"), 0u);
    EXPECT_NE(o.page.find("<td>&lt;script&gt;alert(1)&lt;/script&gt; &quot;&amp;&#39;</td>"), std::string::npos);
    EXPECT_NE(o.page.find("<td>A &amp; B</td>"), std::string::npos);
    EXPECT_EQ(o.report[0]["tags"]["Event"].text, HOSTILE);
    // A long value is cut on the page (the report keeps it whole).
    EXPECT_EQ(count(o.page, longvalue.substr(0, 300)), 0u);
    EXPECT_NE(o.page.find(longvalue.substr(0, 200)), std::string::npos);
}

TEST(HtmlReport, FirstGamesInFullTheRestCounted) {
    std::string text;
    const uint64_t games = HTMLGAMES + 2;
    for (uint64_t k = 0; k < games; k++) text += "[Event \"g\"]\n\n1. Ke2 *\n\n";
    const Outputs o = scanwithpage(text, VERBOSE_PROGRESS);
    EXPECT_EQ(xmlfault(o.page), "");
    EXPECT_EQ(count(o.page, "<article class=\"game\""), HTMLGAMES);
    EXPECT_NE(o.page.find("2 more faulty games are counted but not shown"), std::string::npos);
    EXPECT_NE(o.page.find("<th>Faulty games</th><td class=\"n\">" + std::to_string(games) + "</td>"),
              std::string::npos);
}

// Pages written through their interface alone, the way a check cut short
// leaves them: a stop names itself, and a run that ends inside a file's
// check still closes the page. The two pages are written side by side, each
// value keeping its own file and state.
TEST(HtmlReport, ACheckCutShortStillGivesAWholePage) {
    const uint64_t lengths[4] = {0, 0, 1, 0};
    char names[2][24] = {"/tmp/htmlcutXXXXXX", "/tmp/htmlcutXXXXXX"};
    HtmlPage pages[2];
    for (int k = 0; k < 2; k++) {
        pages[k].open(mkstemp(names[k]), "html file");
        pages[k].begin("cut.pgn", lengths, 4);
    }
    for (int k = 0; k < 2; k++) {
        pages[k].gamestart(1, 1, HtmlTags{{"Event", "e"}});
        pages[k].message("syntax", 3, "Illegal number in line 3 !");
    }
    pages[0].end(HtmlTotals{1, 2, 3, 40, lengths, 4, true, nullptr});
    for (HtmlPage &page : pages) page.close();
    for (int k = 0; k < 2; k++) {
        const bool summed = k == 0;
        const std::string page = readall(names[k]);
        unlink(names[k]);
        EXPECT_EQ(xmlfault(page), "") << summed;
        EXPECT_EQ(count(page, "Illegal number in line 3"), 1u) << summed;
        EXPECT_NE(page.find(summed ? "Interrupted: the figures cover" : "did not finish"), std::string::npos);
        EXPECT_EQ(page.find(summed ? "did not finish" : "Interrupted: the figures cover"), std::string::npos);
    }
}

TEST(HtmlReport, SamePageWithJobs) {
    std::string text;
    for (int k = 0; k < 300; k++) text += FAULTY + "\n";
    const std::string path = tempfile(text);
    const std::string single = scanpathwithpage(path, VERBOSE_PROGRESS).page;
    const std::string parallel = scanpathwithpage(path, VERBOSE_PROGRESS, {4, 4096}).page;
    EXPECT_TRUE(parallel == single);
    EXPECT_EQ(count(single, "<article class=\"game\""), HTMLGAMES);
}

}  // namespace
