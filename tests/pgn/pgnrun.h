// Helpers for the PGN check tests: temporary files made from text, a reader
// opened on such a file, and a whole scan with its messages split into lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pgn/gamechecker.h"
#include "pgn/scan.h"

// Writes text to a new temporary file and returns its path; the file is
// removed when the test program ends.
std::string tempfile(const std::string &text);

// The checker the helpers below scan and read with, one for the test
// program as the run holds one: its statistics add up over the scans.
GameChecker &testchecker();
// A checker of a test's own, reporting to testsink() as the test checker
// does: a run of its own, whose statistics start from zero.
struct TestChecker : GameChecker {
    TestChecker();
};
// It reports to testsink().

// Opens path for the test checker's reader and primes it as the file scan
// does: the first byte in the lookahead and the first line read. Closes on
// destruction.
struct InStream;
struct OpenReader {
    explicit OpenReader(const std::string &text);
    ~OpenReader();
    InStream *in;
};

// What one scanpgn call printed. messages are the stderr lines with their
// padding removed; progress holds the carriage-return lines in order.
struct RunOutputs;

struct ScanRun {
    int rc;
    std::string out;
    std::vector<std::string> messages;
    std::vector<std::string> progress;
};
// outputs, when given, are the collection report's files the scan feeds.
// The scan runs on the test checker, or on the checker given.
ScanRun scanpath(const std::string &path, uint32_t verbose, RunOutputs *outputs = nullptr, ScanThreads threads = {});
ScanRun scantext(const std::string &text, uint32_t verbose, RunOutputs *outputs = nullptr);
ScanRun scanpath(GameChecker &checker, const std::string &path, uint32_t verbose);
ScanRun scantext(GameChecker &checker, const std::string &text, uint32_t verbose);
// The messages without the announcement and the final report, which most
// tests do not look at.
std::vector<std::string> warnings(const ScanRun &run);
// Splits stderr output into message lines and progress lines.
void splitstderr(const std::string &err, std::vector<std::string> *messages, std::vector<std::string> *progress);
// Every line feed of text replaced by the given line end.
std::string withlineends(const std::string &text, const std::string &end);
