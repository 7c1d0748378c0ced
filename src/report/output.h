// Checked output: standard output and standard error through streams whose
// every write is checked, the write of a whole buffer to a file, and the end
// of the run when a write fails. No failed write is passed over: a full
// disk, a file-size limit or a closed terminal ends the run with status 1.
#pragma once

#include <cstddef>

// Puts stdout and stderr on checked streams with the buffering they had (a
// line on a terminal, a block otherwise; stderr unbuffered). A write that
// fails ends the run as writefailure("standard output") or ("standard error").
// Where the system makes no such stream (platform.h) they stay plain, and a
// failed write is found at the end of the run, with the same messages.
void checkstandardstreams();
// write(2) of all length bytes, again after a signal; 0, or -1 with errno
// set and the bytes written before the failure in *written when asked.
int writeall(int fd, const void *data, size_t length, size_t *written = nullptr);
// Told once when a write failed, before the run ends, with the name of
// what failed ("report file r.json: No space left on device"), so that the
// outputs still open can be finished; context is the listener's own.
struct WriteFailureListener {
    void (*heard)(void *context, const char *what);
    void *context;
};
void listenwritefailure(WriteFailureListener listener);
// Reports the failed write to name with errno's reason ("Got error from
// write to <name> !" and "write: <reason>"), tells the listener and ends the run
// with "***** Error exit *****" and status 1.
[[noreturn]] void writefailure(const char *name);
