// The built program run as a child for the tests of its outputs: its
// arguments, its standard input, where its standard output goes, a
// file-size limit, a descriptor handed to it, and Ctrl-C sent while it runs.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct ChildRun {
    std::vector<std::string> args;
    std::string input;            // standard input, then its end
    std::string outpath;          // a file for standard output; empty: captured
    std::string errpath;          // the same for standard error
    long filelimit = -1;          // RLIMIT_FSIZE in bytes, -1 for none
    int givenfd = -1;             // a descriptor the child gets as fd 5
    int interruptms = -1;         // SIGINT this long after the start, -1 for none
    bool keepinputopen = false;   // standard input stays open until the child ends
};

struct ChildResult {
    int status = -1;   // the exit status, or 128 + the signal that ended it
    std::string out;   // standard output, when captured
    std::string err;   // standard error
};

// Runs the program in folder (its working directory) and waits for its end.
ChildResult runchild(const ChildRun &run, const std::string &folder);
// A fresh scratch folder under /tmp, and its removal with all it holds.
std::string scratchfolder();
void removefolder(const std::string &folder);
// The whole content of a file ("" when it cannot be read).
std::string readfile(const std::string &path);
void writefile(const std::string &path, const std::string &text);
// The number of times needle occurs in text.
size_t occurrences(const std::string &text, const std::string &needle);
// A pipe that a child of the test fills with text again and again; its
// read end, to hand to the program. endwriter ends that child.
int endlessinput(const std::string &text, pid_t *writer);
void endwriter(pid_t writer);
