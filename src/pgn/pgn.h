// PGN: the line reader, the algebraic move parser, the game parser, game end
// with results and statistics, the file scan, and the PGN writer.
#pragma once

#include <cstdint>

#include "position/position.h"

// ---- moveparser.cpp
int parsemove(const char *text, unsigned *index);

// Verbose bits of the PGN check (the -v option and the R command).
constexpr uint32_t VERBOSE_ECHO = 1;      // print each game in the tool's notation
constexpr uint32_t VERBOSE_LEGAL = 2;     // count legal moves, recognise mate and stalemate
constexpr uint32_t VERBOSE_PROGRESS = 4;  // progress lines every 512 games
constexpr uint32_t VERBOSE_WARNALL = 8;   // missing results, results against the board
constexpr uint32_t VERBOSE_CHECK = 16;    // compare each move as written with our text
constexpr uint32_t VERBOSE_STAR = 32;     // warn on a '*' game
constexpr uint32_t VERBOSE_STATS = 64;    // move statistics and the histogram (implies 2)

// The reader and parser routines return 0 for success, 1 at the end of the
// file and -1 for a failure that has already been reported.

// ---- reader.cpp: one PGN file read line by line through its own buffer
constexpr int PGNBUFSIZE = 16384;   // bytes per read call
constexpr int PGNLINESIZE = 1024;   // a line holds at most 1023 characters
constexpr int PGNBLOCKLINES = 50;   // lines a comment or variation may run past its start

struct PgnReader {
    char buffer[PGNBUFSIZE];   // raw bytes of the file
    uint32_t fill;             // valid bytes in buffer
    uint32_t readpos;          // next unread byte in buffer
    char lookahead;            // byte read last: between lines the first of the next line
    int eof;                   // a read call returned no bytes
    uint32_t line;             // lines read so far; the current line has this number
    uint32_t bytes;            // bytes taken from buffer since the file was opened
    char linebuf[PGNLINESIZE]; // current line without terminator, zero-terminated
    uint32_t linelen;
    uint32_t cursor;           // index of the current character in linebuf
    char token[PGNLINESIZE];   // last word or tag content, zero-terminated
    uint32_t toklen;
};
extern PgnReader pgnreader;

// Forgets any previous file; the next pgngetc reads from the start.
void pgnreset();
int pgngetc(int fd);
int pgngetline(int fd);
int pgnskipws(int fd);
// The cursor stands on the block's opening character; nest is '(' for a
// variation (whose close is ')') and 0 otherwise.
int pgnskipblock(int fd, char close, char nest, int quiet);
// Decimal number at the cursor, 0..32759, or -1 after the message.
int pgnnumber();
int pgnword(int fd);
// *found tells whether a '[' began a tag; the content is in token.
int pgntag(int fd, int *found);
int pgnskiptotag(int fd);
// Reports the end of a skip that began in line start: at the next header
// (rc 0) or at the end of the file (rc 1). Returns rc.
int pgnskipped(uint32_t start, int rc);

// ---- game.cpp
constexpr int RESULTTEXTSIZE = 32;  // a Result tag value keeps at most 31 characters
constexpr int FENTEXTSIZE = 512;    // a FEN tag value has at most 511 characters
constexpr int ECHOWIDTH = 79;       // echo lines of bit 1 are at most this wide

// What the game parser knows about the one game it is reading.
struct PgnGame {
    int tagsseen;
    int fenseen;
    int resulttagseen;
    int tagresult;                     // result code of the Result tag, 0 when none
    char resulttext[RESULTTEXTSIZE];   // the Result tag's value as written
    char fentext[FENTEXTSIZE];
    uint32_t plies;                    // moves played in this game
    int column;                        // length of the current echo line
    int legal;                         // legal moves in the current position (bit 2)
    Move lastmove;
    uint32_t verbose;
};

// Reads and replays one game: 0 a game was read (count it), 1 end of file,
// 100 nothing that counts as a game, -1 fatal (reported).
int pgngame(int fd, uint32_t verbose, uint32_t seed);
// The game cannot be followed: skip to the next header (0), the end of the
// file (1), or fail fatally (-1, reported).
int pgnskipgame(int fd, const PgnGame *game);
// Reports "Error in move ..." and returns -1.
int pgnfatal(const PgnGame *game);

// ---- gameend.cpp
constexpr int STARTLEGAL = 20;      // legal moves of the start position
constexpr int PGNHISTSIZE = 1024;   // game lengths 0..1023, the last for all longer

// Result codes of Result tags, end tokens and games.
constexpr int RESULT_NONE = 0;
constexpr int RESULT_WHITE = 1;
constexpr int RESULT_DRAW = 2;
constexpr int RESULT_BLACK = 3;
constexpr int RESULT_UNKNOWN = 4;   // '*'
constexpr int RESULT_QUERY = 5;     // '?'; as a final result: conflicting
constexpr int RESULT_HALF = 6;      // "1/2", taken as a draw after a warning

// Totals of the file being scanned; reset by scanpgn. Game numbers are games + 1.
struct PgnTotals {
    uint32_t games;
    uint32_t totalmoves;
    uint32_t maxmoves, maxmovesgame, maxmovesline;
    uint32_t legalmoves;
    uint32_t positions;
    uint32_t maxlegal, maxlegalmove, maxlegalgame, maxlegalline;
};
extern PgnTotals pgntotals;

// Statistics of the whole run: never reset, they add up over every file.
struct PgnStats {
    uint32_t pawnmoves, knightmoves, bishopmoves, rookmoves, queenmoves, kingmoves;
    uint32_t checkmoves, matemoves, stalematemoves;
    uint32_t hitmoves, epmoves, pawntwomoves;
    uint32_t shortcastlings, longcastlings;
    uint32_t promqueen, promrook, prombishop, promknight;
    uint32_t whitewon, drawn, blackwon, unknownresult, illegalresult, conflicting;
    uint32_t whitemated, whitestalemated, blackmated, blackstalemated;
    uint32_t histogram[PGNHISTSIZE];  // games by ply count
};
extern PgnStats pgnstats;

int pgnresult(const char *text);
int countlegal(uint32_t ply);
void movestats(Move move, int legal);
// Reads the end token, checks and tallies the result: 0, 100 or -1.
int pgnend(int fd, PgnGame *game);

// ---- scan.cpp
int scanpgn(const char *path, uint32_t verbose, uint32_t seed);
// The R command; arg is the text behind "R ".
void scanpgncommand(const char *arg);
void printstats();

// ---- writer.cpp
int printpgn();
int isstartpos();
