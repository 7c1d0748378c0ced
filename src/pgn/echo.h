// The echo of bit 1: each game printed in the tool's notation as it is read,
// its tags as read, its moves in lines at most ECHOWIDTH wide, its result.
#pragma once

#include <cstdint>

#include "pgn/events.h"

struct MessageSink;

struct PgnEcho final : PgnEvents {
    MessageSink *sink;  // prints through it
    int column = 0;     // length of the current echo line
    explicit PgnEcho(MessageSink &to) : sink(&to) { wantsmoves = true; }
    void readstart() override;
    void tag(const char *token) override;
    void movesstart() override;
    void move(const Position &after, const char *text) override;
    void result(const char *text) override;
};

