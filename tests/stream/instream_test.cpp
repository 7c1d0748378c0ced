// The input stream: each format decoded back to the text it was made from
// (made here with the libraries themselves), members and frames one after
// another, corrupt and truncated data, text that only looks like a magic,
// the head shown by streampeek and then read from byte 0 out of a pipe and
// a FIFO, and the raw position and size.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "stream/instream.h"
#include "support/compress.h"

namespace {

// PGN-like text of about the given size that compresses only moderately,
// so that every format spans several raw buffers.
std::string sampletext(size_t size, uint32_t seed) {
    static const char *const WORDS[] = {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "O-O", "Qxd8+",
                                        "{+0.31/7}", "(3... c6)", "1-0", "[Event \"x\"]\n"};
    std::string text;
    uint32_t x = seed;
    while (text.size() < size) {
        x = x * 1103515245u + 12345u;
        text += std::to_string((x >> 8) % 97) + ". " + WORDS[(x >> 16) % 12];
        text += (x >> 28) == 0 ? '\n' : ' ';
    }
    return text;
}

const StreamFormat PACKED[] = {StreamFormat::GZIP, StreamFormat::BZIP2, StreamFormat::XZ, StreamFormat::ZSTD};
const StreamFormat ALL[] = {StreamFormat::PLAIN, StreamFormat::GZIP, StreamFormat::BZIP2, StreamFormat::XZ,
                            StreamFormat::ZSTD};

class StreamTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/instream.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        s.reset(new InStream);
    }
    void TearDown() override {
        streamclose(s.get());
        std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

    std::string writefile(const std::string &name, const std::string &bytes) {
        std::string path = dir + "/" + name;
        FILE *f = fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return path;
    }

    // Reads the open stream to its end or its fault in pieces of varying
    // size, checking that the raw position never goes back; *rc is the
    // last streamread result.
    std::string readrest(long *rc) {
        std::string text;
        char buffer[20000];
        uint64_t rawpos = streamrawpos(s.get());
        for (size_t n = 1;; n = n * 3 % 19997 + 1) {
            *rc = streamread(s.get(), buffer, n);
            EXPECT_GE(streamrawpos(s.get()), rawpos);
            rawpos = streamrawpos(s.get());
            if (*rc <= 0) return text;
            EXPECT_LE(size_t(*rc), n);
            text.append(buffer, size_t(*rc));
        }
    }

    std::string dir;
    std::unique_ptr<InStream> s;
};

TEST_F(StreamTest, EachFormatDecodesToItsText) {
    const std::string text = sampletext(300000, 1);
    for (StreamFormat format : ALL) {
        SCOPED_TRACE(streamformatname(format));
        const std::string bytes = compressed(format, text);
        const std::string path = writefile("sample", bytes);
        ASSERT_EQ(streamopen(s.get(), path.c_str()), 0) << streamerror(s.get());
        EXPECT_EQ(streamformat(s.get()), format);
        EXPECT_EQ(streamsizeknown(s.get()), 1);
        EXPECT_EQ(streamrawsize(s.get()), bytes.size());

        // A read, a peek past the next raw buffer, and the rest from where
        // the read stopped.
        char first[100];
        ASSERT_EQ(streamread(s.get(), first, sizeof first), long(sizeof first));
        const char *head = nullptr;
        ASSERT_EQ(streampeek(s.get(), &head, 70000), long(STREAMPEEKMAX));
        EXPECT_EQ(std::string(head, STREAMPEEKMAX), text.substr(100, STREAMPEEKMAX));
        long rc = 0;
        std::string rest = readrest(&rc);
        EXPECT_EQ(rc, 0) << streamerror(s.get());
        EXPECT_TRUE(std::string(first, sizeof first) + rest == text);
        EXPECT_EQ(streamfault(s.get()), StreamFault::NONE);
        EXPECT_EQ(streamrawpos(s.get()), bytes.size());
        EXPECT_EQ(streamread(s.get(), first, sizeof first), 0);
        EXPECT_EQ(streamclose(s.get()), 0);
    }
}

TEST_F(StreamTest, MembersAndFramesOneAfterAnother) {
    // cat a.gz b.gz and its kind for each format, with an empty member in
    // the middle.
    const std::string a = sampletext(90000, 2), b = sampletext(50000, 3);
    for (StreamFormat format : PACKED) {
        SCOPED_TRACE(streamformatname(format));
        const std::string path =
            writefile("multi", compressed(format, a) + compressed(format, "") + compressed(format, b));
        ASSERT_EQ(streamopen(s.get(), path.c_str()), 0);
        long rc = 0;
        EXPECT_TRUE(readrest(&rc) == a + b);
        EXPECT_EQ(rc, 0) << streamerror(s.get());
        streamclose(s.get());
    }
}

TEST_F(StreamTest, BadDataIsAFaultNotAnEnd) {
    const std::string text = sampletext(200000, 4);
    for (StreamFormat format : PACKED) {
        const std::string good = compressed(format, text);
        std::string corrupt = good;
        for (size_t i = good.size() / 2; i < good.size() / 2 + 64; i++) corrupt[i] ^= 0x55;
        // What comes before the fault: none (corrupt data may decode to
        // anything before its check fails), a start of the text, or all of it.
        enum Before { ANY,
                      START,
                      ALLTEXT };
        struct Case {
            const char *name;
            std::string bytes;
            Before before;
        };
        const Case cases[] = {
            {"truncated", good.substr(0, good.size() / 2), START},
            {"cut before the trailer", good.substr(0, good.size() - 1), ALLTEXT},
            {"corrupt", corrupt, ANY},
            {"garbage after the end", good + "[Event \"x\"]\n", ALLTEXT},
        };
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(streamformatname(format)) + ", " + k.name);
            const std::string path = writefile("bad", k.bytes);
            ASSERT_EQ(streamopen(s.get(), path.c_str()), 0);
            long rc = 0;
            std::string got = readrest(&rc);
            EXPECT_EQ(rc, -1);
            EXPECT_EQ(streamfault(s.get()), StreamFault::DECODE);
            EXPECT_STRNE(streamerror(s.get()), "") << streamerror(s.get());
            EXPECT_LE(got.size(), text.size());
            if (k.before == START) {
                EXPECT_TRUE(got == text.substr(0, got.size()));
            } else if (k.before == ALLTEXT) {
                EXPECT_TRUE(got == text);
            }
            // The fault stays: no later read pretends the end was clean.
            char c;
            EXPECT_EQ(streamread(s.get(), &c, 1), -1);
            streamclose(s.get());
        }
    }
}

TEST_F(StreamTest, ShortAndLookAlikeFilesPassThrough) {
    // Text may begin as a magic does: one byte of one, or a bzip2 magic
    // with a block size of 0.
    const std::string cases[] = {
        "",
        "B",
        "(",
        "[",
        "BZh0 is no block size\n",
        "[Event \"x\"]\n",
    };
    for (const std::string &bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        const std::string path = writefile("short", bytes);
        ASSERT_EQ(streamopen(s.get(), path.c_str()), 0);
        EXPECT_EQ(streamformat(s.get()), StreamFormat::PLAIN);
        const char *head = nullptr;
        EXPECT_EQ(streampeek(s.get(), &head, 1024), long(bytes.size()));
        long rc = 0;
        EXPECT_EQ(readrest(&rc), bytes);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(streamrawpos(s.get()), bytes.size());
        streamclose(s.get());
    }
}

TEST_F(StreamTest, AFileCutInsideItsMagicIsTruncated) {
    struct Case {
        std::string bytes;
        StreamFormat format;
    };
    const Case cases[] = {
        {"\x1f", StreamFormat::GZIP},
        {"BZ", StreamFormat::BZIP2},
        {"BZh", StreamFormat::BZIP2},
        {std::string("\xfd", 1), StreamFormat::XZ},
        {std::string("\xfd"
                     "7zXZ",
                     5),
         StreamFormat::XZ},
        {"\x28\xb5", StreamFormat::ZSTD},
        {"\x28\xb5\x2f", StreamFormat::ZSTD},
        {"\x5e\x2a\x4d", StreamFormat::ZSTD},  // a skippable frame's
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::PrintToString(k.bytes));
        const std::string path = writefile("cut", k.bytes);
        EXPECT_EQ(streamopen(s.get(), path.c_str()), -1);
        EXPECT_EQ(streamfault(s.get()), StreamFault::DECODE);
        EXPECT_EQ(streamformat(s.get()), k.format);
        EXPECT_STREQ(streamerror(s.get()), "unexpected end of the compressed data");
        // The read the scan makes next reports the same fault.
        char c;
        EXPECT_EQ(streamread(s.get(), &c, 1), -1);
        EXPECT_EQ(streamfault(s.get()), StreamFault::DECODE);
        EXPECT_EQ(streamclose(s.get()), 0);
    }
}

// A zstd frame of the text whose header declares a window of 2^windowlog
// bytes, as zstd --long=31 writes it (the text's own size stays in the
// header, so the test needs no 2 GiB).
std::string widewindow(const std::string &text, unsigned windowlog) {
    std::string frame = compressed(StreamFormat::ZSTD, text);
    // The library writes a single-segment header with a 4-byte content
    // size for this length: clear that flag and put in a window byte.
    EXPECT_EQ(frame[4] & 0xe0, 0xa0);
    frame[4] = char(frame[4] & ~0x20);
    frame.insert(5, 1, char((windowlog - 10) << 3));
    return frame;
}

TEST_F(StreamTest, ZstdWindowsUpTo2GiB) {
    const std::string text = sampletext(100000, 6);
    const std::string path = writefile("wide.zst", widewindow(text, 31));
    ASSERT_EQ(streamopen(s.get(), path.c_str()), 0);
    long rc = 0;
    EXPECT_TRUE(readrest(&rc) == text);
    EXPECT_EQ(rc, 0) << streamerror(s.get());
    streamclose(s.get());
    // 4 GiB is beyond what any zstd tool writes on a 64-bit system.
    const std::string beyond = writefile("beyond.zst", widewindow(text, 32));
    ASSERT_EQ(streamopen(s.get(), beyond.c_str()), 0);
    EXPECT_EQ(readrest(&rc), "");
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(streamfault(s.get()), StreamFault::DECODE);
    EXPECT_STREQ(streamerror(s.get()), "Frame requires too much memory for decoding");
    streamclose(s.get());
}

TEST_F(StreamTest, FilesThatCannotBeRead) {
    EXPECT_EQ(streamopen(s.get(), (dir + "/missing").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(streamfault(s.get()), StreamFault::OPEN);
    EXPECT_STREQ(streamerror(s.get()), strerror(ENOENT));
    // A folder opens but cannot be read: the format's bytes fail already.
    EXPECT_EQ(streamopen(s.get(), dir.c_str()), -1);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(streamfault(s.get()), StreamFault::READ);
    EXPECT_EQ(streamclose(s.get()), 0);
}

// Writes bytes to fd in two pieces, the first a single byte, then closes it.
void writeandclose(int fd, const std::string bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        size_t piece = done == 0 ? 1 : bytes.size() - done;
        ssize_t n = write(fd, bytes.data() + done, piece);
        if (n <= 0) break;
        done += size_t(n);
        if (done == 1) usleep(20000);
    }
    close(fd);
}

TEST_F(StreamTest, PipeAndFifoLoseNothing) {
    // The head is shown first, as the FEN probe looks at it, and the whole
    // text is then read from byte 0, once.
    const std::string text = sampletext(150000, 5);
    for (StreamFormat format : {StreamFormat::PLAIN, StreamFormat::ZSTD}) {
        const std::string bytes = compressed(format, text);
        for (bool fifo : {false, true}) {
            SCOPED_TRACE(std::string(streamformatname(format)) + (fifo ? " through a FIFO" : " through a pipe"));
            std::string path;
            std::thread writer;
            int ends[2] = {-1, -1};
            if (fifo) {
                path = dir + "/fifo";
                unlink(path.c_str());
                ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
                writer = std::thread([path, bytes] { writeandclose(open(path.c_str(), O_WRONLY), bytes); });
            } else {
                ASSERT_EQ(pipe(ends), 0);
                path = "/dev/fd/" + std::to_string(ends[0]);
                writer = std::thread(writeandclose, ends[1], bytes);
            }
            ASSERT_EQ(streamopen(s.get(), path.c_str()), 0) << streamerror(s.get());
            if (!fifo) close(ends[0]);
            EXPECT_EQ(streamformat(s.get()), format);
            EXPECT_EQ(streamsizeknown(s.get()), 0);
            EXPECT_EQ(streamrawsize(s.get()), 0u);
            const char *head = nullptr;
            ASSERT_EQ(streampeek(s.get(), &head, 1024), 1024);
            EXPECT_EQ(std::string(head, 1024), text.substr(0, 1024));
            long rc = 0;
            EXPECT_TRUE(readrest(&rc) == text);
            EXPECT_EQ(rc, 0) << streamerror(s.get());
            EXPECT_EQ(streamrawpos(s.get()), bytes.size());
            writer.join();
            streamclose(s.get());
        }
    }
}

}  // namespace
