// The input stream alone: reads a file to its end through InStream and
// throws the bytes away, so that its time can be held against the
// decompressor's own tool (zstd -dc, gzip -dc, xz -dc).
//
//   stream_read <file> [<bytes per read>]
//
// The default of 16384 bytes per read is what the PGN reader and the
// parallel scan's reading thread ask for. Prints the decompressed bytes.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "stream/instream.h"

int main(int argc, char *argv[]) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s <file> [<bytes per read>]\n", argv[0]);
        return 2;
    }
    const size_t size = argc == 3 ? size_t(strtoull(argv[2], nullptr, 10)) : 16384;
    if (size == 0) {
        fprintf(stderr, "%s: bytes per read must be at least 1\n", argv[0]);
        return 2;
    }
    std::unique_ptr<InStream> in(new InStream);
    if (streamopen(in.get(), argv[1]) != 0) {
        fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], streamerror(in.get()));
        return 1;
    }
    std::vector<char> buffer(size);
    unsigned long long total = 0;
    long got;
    while ((got = streamread(in.get(), buffer.data(), size)) > 0) total += static_cast<unsigned long long>(got);
    if (got < 0) {
        fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], streamerror(in.get()));
        return 1;
    }
    streamclose(in.get());
    printf("%llu bytes of %s\n", total, streamformatname(streamformat(in.get())));
    return 0;
}
