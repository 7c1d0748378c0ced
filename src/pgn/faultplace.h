// Where a move fault stands: the position before the faulty move as FEN,
// the move that led to it, and the move text around the faulty word. The
// collection report takes it while the fault's message is being reported,
// since the game parser moves on right after.
#pragma once

#include <string>

struct FaultPlace {
    std::string fen;                           // the position before the faulty move
    std::string lastmove;                      // its origin and target ("e2e4"), empty before a game's first move
    std::string before;                        // the line's text before the faulty word (its end, at most a few moves)
    std::string word;                          // the faulty word
    std::string after;                         // the line's text behind it (its start)
    bool cutbefore = false, cutafter = false;  // the line goes on beyond before, after
};

struct GameChecker;

// The place of the fault being reported now: the checker's position as the
// game parser left it and its reader's current line and word.
FaultPlace takefaultplace(const GameChecker &c);
