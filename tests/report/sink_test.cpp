// Message sinks as values: two side by side keep their own buffer, count and
// listener, and a sink with a capture holds everything its reporter printed
// as records, so the text is read back without touching the streams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "report/capture.h"
#include "report/diagnostic.h"
#include "report/report.h"

namespace {

struct Heard {
    std::vector<std::string> texts;
    std::vector<Diag> ids;  // of the messages that rendered a diagnostic
};

void hear(void *context, const char *text, const Diagnostic *d) {
    Heard &h = *static_cast<Heard *>(context);
    h.texts.emplace_back(text);
    if (d != nullptr) h.ids.push_back(d->id);
}

// The records of a capture as "<kind>:<data>" strings.
std::vector<std::string> records(const CaptureBuffer &b) {
    std::vector<std::string> out;
    size_t at = 0;
    CaptureRecord r;
    while (capturenext(b.data, b.size, &at, &r) == 1) out.push_back(std::to_string(r.kind) + ":" + std::string(r.data, r.size));
    return out;
}

Diagnostic illegalmove(const char *word, uint64_t line, uint64_t game) {
    return Diagnostic{Diag::ILLEGAL_MOVE, DiagKind::ILLEGAL_MOVE, line, 0, game, word, nullptr, 0, 0};
}

TEST(MessageSink, TwoSinksKeepTheirOwnCountListenerAndRecords) {
    CaptureBuffer first{}, second{};
    Heard heardfirst, heardsecond;
    MessageSink a{}, b{};
    a.capture = &first;
    b.capture = &second;
    a.listener = {hear, &heardfirst};
    b.listener = {hear, &heardsecond};

    report(a, "one %d\n", 1);
    diagnose(b, illegalmove("Qxh8", 6, 2));
    report(a, "two");
    printout(b, "echo %s", "e4");

    EXPECT_EQ(a.count, 2u);
    EXPECT_EQ(b.count, 1u);
    EXPECT_EQ(heardfirst.texts, (std::vector<std::string>{"one 1", "two"}));
    EXPECT_TRUE(heardfirst.ids.empty());
    EXPECT_EQ(heardsecond.ids, std::vector<Diag>{Diag::ILLEGAL_MOVE});
    EXPECT_EQ(records(first), (std::vector<std::string>{"4:one 1", "4:two"}));
    EXPECT_EQ(records(second), (std::vector<std::string>{"4:***** Illegal move (Qxh8) in line 6 ! *****", "1:echo e4"}));
    free(first.data);
    free(second.data);
}

// A text that counts games goes into a capture as a format with its count,
// so that the merge can add the games of the pieces before; the listener
// still hears it. A muted sink drops its plain prints, never its messages.
TEST(MessageSink, CapturedCountsAndMutedPrints) {
    CaptureBuffer buffer{};
    Heard heard;
    MessageSink sink{};
    sink.capture = &buffer;
    sink.listener = {hear, &heard};

    Diagnostic noresult{Diag::NO_RESULT, DiagKind::NO_RESULT, 12, 0, 3, nullptr, nullptr, 0, 0};
    diagnose(sink, noresult);
    sink.muted = true;
    printout(sink, "dropped");
    printerr(sink, "dropped too");
    report(sink, "kept");
    sink.muted = false;
    printerr(sink, "err ");
    printerr(sink, "joined");
    flushstdout(sink);

    const std::vector<std::string> r = records(buffer);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].substr(0, 2), "5:");  // count, value, then the format
    EXPECT_NE(r[0].find("game %lu"), std::string::npos);
    EXPECT_EQ(r[1], "4:kept");
    EXPECT_EQ(r[2], "2:err joined");  // bytes of one stream in a row share a record
    EXPECT_EQ(r[3], "3:");
    EXPECT_EQ(heard.ids, std::vector<Diag>{Diag::NO_RESULT});
    free(buffer.data);
}

}  // namespace
