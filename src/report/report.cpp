// The message sink: bounded formatting into the sink's buffer, the print of
// a finished message, plain prints, and the report of a failed system call.
#include "report/report.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "report/capture.h"
#include "report/diagnostic.h"

namespace {

// Width a message is padded to on stderr, so that it covers a progress line.
constexpr size_t MESSAGEWIDTH = 79;

void vformatat(MessageSink &sink, size_t offset, const char *format, va_list args) {
    if (offset >= sizeof sink.buffer - 1) return;
    // vsnprintf cuts the text at the buffer's end and always terminates it.
    vsnprintf(sink.buffer + offset, sizeof sink.buffer - offset, format, args);
}

void vappend(MessageSink &sink, const char *format, va_list args) {
    vformatat(sink, strnlen(sink.buffer, sizeof sink.buffer - 1), format, args);
}

void tell(MessageSink &sink, const char *text, const Diagnostic *d) {
    if (sink.listener.heard != nullptr) sink.listener.heard(sink.listener.context, text, d);
}

// putmessage of a message that renders the diagnostic d (null for a plain
// one), which the listener is told with it.
void putrendered(MessageSink &sink, const Diagnostic *d) {
    char *text = sink.buffer;
    text[sizeof sink.buffer - 1] = '\0';
    size_t n = strlen(text);
    if (n > 0 && text[n - 1] == '\n') n--;
    text[n] = '\0';
    sink.count++;
    tell(sink, text, d);
    if (sink.capture != nullptr) {
        captureadd(*sink.capture, CAPTURE_MESSAGE, text, n);
        return;
    }
    if (sink.streams != MessageStreams::STDERR) printf("%s\n", text);
    if (sink.streams == MessageStreams::STDOUT) return;
    if (n < MESSAGEWIDTH) {
        memset(text + n, ' ', MESSAGEWIDTH - n);
        text[MESSAGEWIDTH] = '\0';
    }
    // Progress lines on stdout and messages on stderr must appear in order.
    fflush(stdout);
    fprintf(stderr, "%s\n", text);
}

// reportcount of a message that renders the diagnostic d (null for none).
void countrendered(MessageSink &sink, const char *format, uint64_t count, uint64_t value, const Diagnostic *d) {
    if (sink.capture == nullptr) {
        setmessage(sink, format, (unsigned long)count, (unsigned long)value);
        putrendered(sink, d);
        return;
    }
    // The listener hears of the message here, as putmessage would tell it.
    tell(sink, format, d);
    char record[2 * sizeof(uint64_t) + MESSAGESIZE];
    memcpy(record, &count, sizeof count);
    memcpy(record + sizeof count, &value, sizeof value);
    size_t n = strnlen(format, MESSAGESIZE - 1);
    memcpy(record + 2 * sizeof count, format, n);
    record[2 * sizeof count + n] = '\0';
    captureadd(*sink.capture, CAPTURE_COUNTED, record, 2 * sizeof count + n + 1);
}

void vprintto(MessageSink &sink, uint8_t kind, FILE *stream, const char *format, va_list args) {
    if (sink.muted) return;
    if (sink.capture != nullptr) captureformat(*sink.capture, kind, format, args);
    else vfprintf(stream, format, args);
}

}  // namespace

void putmessage(MessageSink &sink) { putrendered(sink, nullptr); }

void setmessage(MessageSink &sink, const char *format, ...) {
    va_list args;
    va_start(args, format);
    vformatat(sink, 0, format, args);
    va_end(args);
}

void addmessage(MessageSink &sink, const char *format, ...) {
    va_list args;
    va_start(args, format);
    vappend(sink, format, args);
    va_end(args);
}

void report(MessageSink &sink, const char *format, ...) {
    va_list args;
    va_start(args, format);
    vformatat(sink, 0, format, args);
    va_end(args);
    putrendered(sink, nullptr);
}

void reportcount(MessageSink &sink, const char *format, uint64_t count, uint64_t value) {
    countrendered(sink, format, count, value, nullptr);
}

void diagnose(MessageSink &sink, const Diagnostic &d) {
    char format[MESSAGESIZE];
    if (sink.capture != nullptr && diagcountedformat(d, format, sizeof format) > 0) {
        countrendered(sink, format, d.game, d.line, &d);
    } else {
        formatdiagnostic(d, sink.buffer, sizeof sink.buffer);
        putrendered(sink, &d);
    }
}

void flushstdout(MessageSink &sink) {
    if (sink.capture != nullptr) captureadd(*sink.capture, CAPTURE_FLUSH, nullptr, 0);
    else fflush(stdout);
}

void printout(MessageSink &sink, const char *format, ...) {
    va_list args;
    va_start(args, format);
    vprintto(sink, CAPTURE_OUT, stdout, format, args);
    va_end(args);
}

void printerr(MessageSink &sink, const char *format, ...) {
    va_list args;
    va_start(args, format);
    vprintto(sink, CAPTURE_ERR, stderr, format, args);
    va_end(args);
}

void captureadd(MessageSink &sink, uint8_t kind, const void *data, size_t size) {
    if (sink.capture != nullptr) captureadd(*sink.capture, kind, data, size);
}

void reportfailure(MessageSink &sink, const char *call, const char *format, const char *path) {
    const int saved = errno;
    report(sink, format, path);
    errno = saved;
    syserror(call);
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
