// What the game checker tells while it reads, for the consumers that show
// or keep it: the echo of bit 1, the statistics and the collection report
// (its messages come as diagnostics through the message sink). Every call comes at the moment
// the check reaches that point, so what a consumer prints stands where the
// check's own messages put it.
#pragma once

#include <cstdint>

#include "position/position.h"

struct PgnEvents {
    // Whether move and counted matter to this consumer: they come with every
    // move of every game, so the checker calls them only then.
    bool wantsmoves = false;
    virtual ~PgnEvents() = default;
    // A game is about to be read.
    virtual void readstart() {}
    // Where the game being read starts: the line and byte of its first tag,
    // or of its first move when it has none; linebyte is where its bytes begin.
    virtual void gamestart(uint64_t line, uint64_t byte, uint64_t linebyte) {
        (void)line, (void)byte, (void)linebyte;
    }
    // A tag pair of the game, as the reader normalised it.
    virtual void tag(const char *token) { (void)token; }
    // The header is read: the moves begin.
    virtual void movesstart() {}
    // A move of the main line was made, which left the position after; text
    // is our notation of it when the check wrote it (bits 1 and 16), empty
    // otherwise. Variation moves never come here, nor to counted.
    virtual void move(const Position &after, const char *text) { (void)after, (void)text; }
    // The legal moves in the position after the main line's move were
    // counted (bit 2).
    virtual void counted(const Position &after, Move move, int legal) { (void)after, (void)move, (void)legal; }
    // The game's result as its end token or its Result tag gives it; null
    // when it has none.
    virtual void result(const char *text) { (void)text; }
    // The board has no legal move left for side (bit 2): mate or stalemate.
    virtual void boardend(int side, bool mated) { (void)side, (void)mated; }
    // A game is counted: its final result code and its length in plies.
    virtual void gameend(int result, uint32_t plies) { (void)result, (void)plies; }
};

// Several consumers as one, called in the order they were added.
struct PgnEventList final : PgnEvents {
    static constexpr int MAXCONSUMERS = 4;
    PgnEvents *consumer[MAXCONSUMERS];
    int n = 0;
    void add(PgnEvents *e) {
        if (n < MAXCONSUMERS) consumer[n++] = e;
        wantsmoves = wantsmoves || e->wantsmoves;
    }
    void readstart() override {
        for (int k = 0; k < n; k++) consumer[k]->readstart();
    }
    void gamestart(uint64_t line, uint64_t byte, uint64_t linebyte) override {
        for (int k = 0; k < n; k++) consumer[k]->gamestart(line, byte, linebyte);
    }
    void tag(const char *token) override {
        for (int k = 0; k < n; k++) consumer[k]->tag(token);
    }
    void movesstart() override {
        for (int k = 0; k < n; k++) consumer[k]->movesstart();
    }
    void move(const Position &after, const char *text) override {
        for (int k = 0; k < n; k++) consumer[k]->move(after, text);
    }
    void counted(const Position &after, Move move, int legal) override {
        for (int k = 0; k < n; k++) consumer[k]->counted(after, move, legal);
    }
    void result(const char *text) override {
        for (int k = 0; k < n; k++) consumer[k]->result(text);
    }
    void boardend(int side, bool mated) override {
        for (int k = 0; k < n; k++) consumer[k]->boardend(side, mated);
    }
    void gameend(int result, uint32_t plies) override {
        for (int k = 0; k < n; k++) consumer[k]->gameend(result, plies);
    }
};
