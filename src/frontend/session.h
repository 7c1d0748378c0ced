// The interactive session: the position the commands work on with its redo
// list, the deepening of b, the engines' state, and the move a command made, which the command
// loop shows on its next pass. main holds the one session and hands it to
// every command.
#pragma once

#include <cstdint>

#include "frontend/engines.h"
#include "frontend/settings.h"
#include "moves/moves.h"
#include "position/position.h"
#include "report/report.h"

constexpr int LASTMOVESIZE = 16;  // a move text (at most 7 characters) and its terminator, with room to spare

struct GameChecker;
struct RunOutputs;

struct Session {
    Position &pos;               // the position the commands work on
    MessageSink &sink;           // where the commands' messages and the readers' findings go (main's)
    Move redo[MAXHISTORY] = {};  // moves taken back, the next one to redo on top
    uint32_t redocount = 0;
    int deepening = 0;     // 1 while repeated b commands deepen
    unsigned deepply = 0;  // current ply of the deepening, from 0
    int moved = 0;         // a command made a move: the loop shows the position next
    unsigned lastmovenum = 0;
    char lastmovetext[LASTMOVESIZE] = "";
    RunOutputs *outputs = nullptr;  // the run's outputs (main's), which every scan feeds
    GameChecker *checker = nullptr;  // the run's PGN checker (main's), which every scan runs on
    RunSettings settings{};  // the run's, as main's option pass filled them
    EngineSession engines{};  // the mate table, the context of every count and search, its printer, b's root order
};

void enddeepening(Session &s);
// A command made move number num with text; the loop shows the position next.
void announcemove(Session &s, unsigned num, const char *text);

// The command-level moves. A move made by number or text: the top of the
// redo list when it is that move, otherwise the redo list is emptied, so
// that it only ever holds moves of the positions ahead. 0 made, 1 refused
// (outside the list, illegal, or no room on the history; nothing changed).
int sessionmove(Session &s, const MoveList &list, unsigned i);
// Takes back the last move onto the redo list; nothing without a move.
void sessiontakeback(Session &s);
// Makes the move on top of the redo list again: 0 made, or nothing to
// redo; 1 refused: no room on the history (the list kept as it was), or a
// word that is no legal move here (dropped).
int sessionredo(Session &s);
// A new position replaced the session's (a record read, a scan): its redo
// list belongs to the old one.
void sessionsetup(Session &s);
