// The replay of a capture's records on the real streams and through the
// message sink, as the direct run would have printed them. Apart from the
// capture so that the capture, which the sink feeds, never calls back into
// the sink.
#include "report/replay.h"

#include <cstdio>
#include <cstring>

#include "report/report.h"

namespace {

// The replay writes stdout bytes in parts this small. A buffered stream
// flushes at the same bytes whatever the size of the writes below its
// buffer (a block on a file, a line on a terminal); writes at least a
// buffer long go out at once, so a record holding many small writes must
// not be written in one go.
constexpr size_t REPLAYPART = 512;

}  // namespace

void capturereplay(MessageSink &sink, const CaptureRecord &record, uint64_t countbase) {
    switch (record.kind) {
    case CAPTURE_OUT:
        for (size_t done = 0; done < record.size; done += REPLAYPART) {
            const size_t part = record.size - done < REPLAYPART ? record.size - done : REPLAYPART;
            fwrite(record.data + done, 1, part, stdout);
        }
        break;
    case CAPTURE_ERR:
        fwrite(record.data, 1, record.size, stderr);
        break;
    case CAPTURE_FLUSH:
        fflush(stdout);
        break;
    case CAPTURE_MESSAGE:
        setmessage(sink, "%.*s", int(record.size), record.data);
        putmessage(sink);
        break;
    case CAPTURE_COUNTED: {
        uint64_t count, value;
        if (record.size <= 2 * sizeof count) break;
        memcpy(&count, record.data, sizeof count);
        memcpy(&value, record.data + sizeof count, sizeof value);
        // The format is stored with its terminating zero.
        const char *format = record.data + 2 * sizeof count;
        setmessage(sink, format, (unsigned long)(countbase + count), (unsigned long)value);
        putmessage(sink);
        break;
    }
    default:
        break;
    }
}
