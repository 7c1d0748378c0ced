// The ring of the parallel scan: a file read into a buffer far smaller than
// it comes out byte for byte however its reads fall against the buffer's
// end, its lines count across the wrap as in one stretch, and for a
// compressed file each read's end and raw position are those the stream
// gives read by read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "pgn/bell.h"
#include "pgn/cuts.h"
#include "pgn/reader.h"
#include "pgn/ring.h"
#include "stream/instream.h"
#include "support/compress.h"

namespace {

// Lines of every length with CR, LF and CR LF ends, so that line ends and
// runs of CRs fall on the wrap.
std::string sometext(size_t bytes) {
    std::string text;
    uint32_t state = 77;
    while (text.size() < bytes) {
        state = state * 1103515245u + 12345u;
        // Most lines empty or nearly, so that line ends fall on the wrap.
        text.append((state >> 8) % ((state >> 26) == 0 ? 300 : 2), char('a' + (state >> 20) % 26));
        const char *ends[] = {"\n", "\r", "\r\n", "\r\r\n"};
        text += ends[(state >> 24) % 4];
    }
    return text;
}

struct TempFile {
    std::string path;
    explicit TempFile(const std::string &bytes) {
        path = "/tmp/chesscheck-ring-" + std::to_string(getpid()) + ".bin";
        FILE *f = fopen(path.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    ~TempFile() { unlink(path.c_str()); }
};

// What a ring of size bytes hands out of the file at path, taken up to
// step bytes at a time and let go behind; each take's length and its line
// ends as the ring counts them go to takes.
struct Take {
    size_t bytes;
    uint64_t lines;
};
std::string throughring(const std::string &path, size_t size, size_t step, std::vector<Take> *takes) {
    InStream in;
    EXPECT_EQ(streamopen(&in, path.c_str()), 0);
    Bell bell;
    PieceRing ring;
    EXPECT_EQ(ringopen(&ring, size, &in, 0, &bell), 0);
    std::string out;
    uint64_t at = 0;
    for (;;) {
        ringwait(&ring, at);
        const RingState state = ringstate(&ring);
        if (at >= state.head && state.finished) break;
        const size_t n = state.head - at < step ? size_t(state.head - at) : step;
        std::string piece(n, '\0');
        ringcopy(&ring, at, piece.data(), n);
        out += piece;
        takes->push_back(Take{n, ringlineends(&ring, at, n)});
        at += n;
        ringrelease(&ring, at);
    }
    ringclose(&ring);
    streamclose(&in);
    return out;
}

TEST(PieceRing, BytesAndLinesComeOutWhereverTheyWrap) {
    const std::string text = sometext(600000);
    const TempFile file(text);
    // Sizes that are no multiple of a read, and steps that straddle the end.
    for (const size_t size : {size_t(65536), size_t(65536 + 4097), size_t(100000)}) {
        for (const size_t step : {size_t(999), size_t(16384), size_t(50000)}) {
            std::vector<Take> takes;
            ASSERT_EQ(throughring(file.path, size, step, &takes), text) << size << " " << step;
            size_t at = 0;
            for (const Take &t : takes) {
                ASSERT_EQ(t.lines, countlineends(text.data() + at, t.bytes)) << size << " " << step << " at " << at;
                at += t.bytes;
            }
        }
    }
}

TEST(PieceRing, ACompressedFileKeepsTheStreamsReads) {
    const std::string text = sometext(400000);
    const TempFile file(compressed(StreamFormat::ZSTD, text));
    // The reads and raw positions the single scan's reader sees.
    std::vector<uint64_t> ends, raws;
    {
        InStream in;
        ASSERT_EQ(streamopen(&in, file.path.c_str()), 0);
        std::vector<char> buffer(PGNBUFSIZE);
        uint64_t total = 0;
        long n;
        while ((n = streamread(&in, buffer.data(), buffer.size())) > 0) {
            total += uint64_t(n);
            ends.push_back(total);
            raws.push_back(streamrawpos(&in));
        }
        streamclose(&in);
    }
    InStream in;
    ASSERT_EQ(streamopen(&in, file.path.c_str()), 0);
    Bell bell;
    PieceRing ring;
    ASSERT_EQ(ringopen(&ring, 65536 + 1000, &in, 1, &bell), 0);
    uint64_t at = 0;
    for (size_t k = 0; k < ends.size(); k++) {
        ringwait(&ring, at);
        EXPECT_EQ(ringreadend(&ring, at), ends[k]) << k;
        EXPECT_EQ(ringrawpos(&ring, ends[k]), raws[k]) << k;
        std::string piece(ends[k] - at, '\0');
        ringcopy(&ring, at, piece.data(), piece.size());
        ASSERT_EQ(piece, text.substr(at, piece.size())) << k;
        at = ends[k];
        ringrelease(&ring, at);
    }
    ringclose(&ring);
    streamclose(&in);
}

}  // namespace
