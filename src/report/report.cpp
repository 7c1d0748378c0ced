// The message sink: bounded formatting into MessageBuffer, putmessage, and
// the report of a failed system call.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "report/capture.h"
#include "report/diagnostic.h"
#include "report/report.h"
#include "report/settings.h"

thread_local constinit char MessageBuffer[MESSAGESIZE] = {};
thread_local void (*messagehook)(const char *text, const Diagnostic *diagnostic) = nullptr;
thread_local constinit uint64_t messagecount = 0;

uint64_t messagesput() { return messagecount; }

namespace {

// Width a message is padded to on stderr, so that it covers a progress line.
constexpr size_t MESSAGEWIDTH = 79;

void vformatat(size_t offset, const char *format, va_list args) {
    if (offset >= sizeof MessageBuffer - 1) return;
    // vsnprintf cuts the text at the buffer's end and always terminates it.
    vsnprintf(MessageBuffer + offset, sizeof MessageBuffer - offset, format, args);
}

}  // namespace

void setmessage(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vformatat(0, format, args);
    va_end(args);
}

void addmessage(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vformatat(strnlen(MessageBuffer, sizeof MessageBuffer - 1), format, args);
    va_end(args);
}

void report(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vformatat(0, format, args);
    va_end(args);
    putmessage();
}

namespace {

// putmessage of a message that renders the diagnostic d (null for a plain
// one), which the hook is told with it.
void putrendered(const Diagnostic *d) {
    MessageBuffer[sizeof MessageBuffer - 1] = '\0';
    size_t n = strlen(MessageBuffer);
    if (n > 0 && MessageBuffer[n - 1] == '\n') n--;
    MessageBuffer[n] = '\0';
    messagecount++;
    if (messagehook != nullptr) messagehook(MessageBuffer, d);
    if (capturing()) {
        captureadd(CAPTURE_MESSAGE, MessageBuffer, n);
        return;
    }
    if (settings.alsostdout) printf("%s\n", MessageBuffer);
    if (settings.stdoutonly) return;
    if (n < MESSAGEWIDTH) {
        memset(MessageBuffer + n, ' ', MESSAGEWIDTH - n);
        MessageBuffer[MESSAGEWIDTH] = '\0';
    }
    // Progress lines on stdout and messages on stderr must appear in order.
    fflush(stdout);
    fprintf(stderr, "%s\n", MessageBuffer);
}

// reportcount of a message that renders the diagnostic d (null for none).
void countrendered(const char *format, uint64_t count, uint64_t value, const Diagnostic *d) {
    if (!capturing()) {
        setmessage(format, (unsigned long)count, (unsigned long)value);
        putrendered(d);
        return;
    }
    // The hook hears of the message here, as putmessage would tell it.
    if (messagehook != nullptr) messagehook(format, d);
    char record[2 * sizeof(uint64_t) + MESSAGESIZE];
    memcpy(record, &count, sizeof count);
    memcpy(record + sizeof count, &value, sizeof value);
    size_t n = strnlen(format, MESSAGESIZE - 1);
    memcpy(record + 2 * sizeof count, format, n);
    record[2 * sizeof count + n] = '\0';
    captureadd(CAPTURE_COUNTED, record, 2 * sizeof count + n + 1);
}

}  // namespace

void putmessage() { putrendered(nullptr); }

void reportcount(const char *format, uint64_t count, uint64_t value) { countrendered(format, count, value, nullptr); }

void diagnose(const Diagnostic &d) {
    char format[MESSAGESIZE];
    if (capturing() && diagcountedformat(d, format, sizeof format) > 0) {
        countrendered(format, d.game, d.line, &d);
    } else {
        formatdiagnostic(d, MessageBuffer, sizeof MessageBuffer);
        putrendered(&d);
    }
}

void flushstdout() {
    if (capturing()) captureadd(CAPTURE_FLUSH, nullptr, 0);
    else fflush(stdout);
}

void syserror(const char *call) {
    const char *reason = strerror(errno);
    fprintf(stderr, "%s: %s\n", call, reason);
}

void filefailure(const char *format, const char *path, const char *call) {
    const int saved = errno;
    fprintf(stderr, format, path);
    errno = saved;
    syserror(call);
}

void reportfailure(const char *call, const char *format, const char *path) {
    const int saved = errno;
    report(format, path);
    errno = saved;
    syserror(call);
}
