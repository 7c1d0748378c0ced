// The algebraic move parser: turns a move typed or read from a game into the
// one legal move that fits it. It reads the text forgivingly (either case,
// optional capture marks and disambiguation, annotation marks, castling with
// O, o or 0, the coordinate form e2e4 and the pawn-capture shorthand ed),
// but never decides from its own view of the board: it extracts target,
// piece type, source and kind and lets the moves answer that genmoves would
// list for that type and target (genmovesto finds them backwards from the
// target, so no whole list is built) and that the legality judge accepts.
// It runs for every move of every game scanned, so it allocates nothing.
#include "moves/san.h"
#include "moves/moves.h"

namespace {

// Files and ranks taken from the text count from 1; 0 means not given.
constexpr int NONE = 0;

struct Match {
    int count;      // legal moves that fit
    Move last;      // the last of them in the list's order
    bool unjudged;  // a single candidate handed over without a legality test
};

bool isblank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isfileletter(char c) { return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H'); }
bool isrankdigit(char c) { return c >= '1' && c <= '8'; }
bool iscastlechar(char c) { return c == 'O' || c == 'o' || c == '0'; }
bool iscapturemark(char c) { return c == 'x' || c == 'X' || c == '-'; }
int filefrom(char c) { return (c | 0x20) - 'a' + 1; }  // either case
int rankfrom(char c) { return c - '0'; }
Square squareof(int file, int rank) { return makesquare(file - 1, rank - 1); }

// Promotion kind for a trailing piece letter in either case, 0 for none.
int promotionkind(char c) {
    const int type = lettertype(c);
    return type >= QUEEN && type <= KNIGHT ? promokind(type) : 0;
}

// Piece type named by the character in front of a target square, 0 when it
// names none. Bytes above 127 and every code up to 'H' read as a pawn.
int indicatortype(char c) {
    if (const int type = lettertype(c); type != 0) return type;
    unsigned char u = (unsigned char)c;
    if (isfileletter(c) || u <= 'H' || u >= 128) return PAWN;
    return 0;
}

// What makemove would answer for the candidate, found without making it.
bool islegal(Position &pos, Move m) { return movelegal(pos, m) != 0; }

void count(Match &r, Move m) {
    r.count++;
    r.last = m;
}

// Words of the moves genmoves would list, a type's to one target as found
// and those of them that pass a matcher's filters.
struct Candidates {
    int n;
    Move move[MOVESTOMAX];
};
inline void candidates(Position &pos, Candidates &c, int type, Square target) { c.n = genmovesto(pos, type, target, c.move); }

// The legal ones among the n picked candidates; with trust, a single one is
// left to the caller's makemove. This and matchmoves are inlined into the
// parse of every move: a Match returned through a call is packed into a
// register word and taken apart again.
[[gnu::always_inline]] inline Match judge(Position &pos, const Move *pick, int n, bool trust) {
    if (trust && n == 1) return Match{1, pick[0], true};
    Match r{0, 0, false};
    for (int j = 0; j < n; j++) {
        if (islegal(pos, pick[j])) count(r, pick[j]);
    }
    return r;
}
[[gnu::always_inline]] inline Match judge(Position &pos, const Candidates &pick, bool trust) {
    return judge(pos, pick.move, pick.n, trust);
}

[[gnu::always_inline]] inline Match matchmoves(Position &pos, bool trust, int promo, int castle, int type, Square target,
                                               int sfile, int srank) {
    Candidates c, pick;
    pick.n = 0;
    candidates(pos, c, type, target);
    for (int j = 0; j < c.n; j++) {
        const Move m = c.move[j];
        const PieceRecord &p = movingpiece(pos, m);
        if (sfile != NONE && srank != NONE) {
            if (p.pos != squareof(sfile, srank)) continue;
        } else if (sfile != NONE) {
            if (filenum(p.pos) != sfile - 1) continue;
        } else if (srank != NONE) {
            if (ranknum(p.pos) != srank - 1) continue;
        }
        if (promo != 0) {
            if (movekind(m) != promo) continue;
        } else if (castle != 0) {
            if (movekind(m) != castle) continue;
        } else if (pos.chess960 && (movekind(m) == KIND_SHORT || movekind(m) == KIND_LONG)) {
            continue;  // a Chess960 king step (Kg1 from f1) is no castling to the same square
        }
        pick.move[pick.n++] = m;
    }
    return judge(pos, pick, trust);
}

// Legal bishop moves to the target, and of them those starting on the rank.
struct BishopCount {
    int count, onrank;
    Move onranklast;
};

BishopCount bishopsto(Position &pos, Square target, int srank) {
    BishopCount b{0, 0, 0};
    Candidates c;
    candidates(pos, c, BISHOP, target);
    for (int j = 0; j < c.n; j++) {
        const Move m = c.move[j];
        if (!islegal(pos, m)) continue;
        b.count++;
        if (srank != NONE && ranknum(movingpiece(pos, m).pos) == srank - 1) {
            b.onrank++;
            b.onranklast = m;
        }
    }
    return b;
}

// The coordinate form names the source square in full, so the piece's type
// does not matter, except that a leading b may be a bishop whose rank is given
// (B1c3 with bishops on e1 and a5).
Match matchfromsquare(Position &pos, bool trust, int promo, Square target, int sfile, int srank, char indicator) {
    if (sfile == NONE || srank == NONE) return Match{0, 0, false};
    Square from = squareof(sfile, srank);
    Candidates pick;
    pick.n = 0;
    for (const PieceRecord *p = firstpiece(pos, sidetomove(pos)); p != nullptr; p = nextpiece(pos, sidetomove(pos), p)) {
        if (p->pos != from) continue;
        Candidates c;
        candidates(pos, c, p->type, target);
        for (int j = 0; j < c.n; j++) {
            const Move m = c.move[j];
            if (movepiece(m) != p->num) continue;
            if (promo != 0 && movekind(m) != promo) continue;
            if (pos.chess960 && (movekind(m) == KIND_SHORT || movekind(m) == KIND_LONG)) continue;
            pick.move[pick.n++] = m;
        }
    }
    // A bishop named by its rank may overrule: that needs the judged count.
    const bool bishoprank = promo == 0 && (indicator == 'b' || indicator == 'B');
    Match r = judge(pos, pick, trust && !bishoprank);
    if (!bishoprank) return r;
    BishopCount b = bishopsto(pos, target, srank);
    if (b.count > 1 && b.onrank == 1 && !(indicator == 'b' && r.count == 1)) {
        r.count = 1;
        r.last = b.onranklast;
    }
    return r;
}

// A leading b before a square off the b-file may name a bishop or the b-pawn:
// a single legal bishop move wins, unless the letter is lower case and the
// b-pawn has exactly one legal move there too.
Match matchbishoporpawn(Position &pos, bool trust, int promo, Square target, int sfile, int srank, char indicator) {
    (void)sfile;  // the source file is the letter b itself, not a bishop's file
    Candidates c, bishops, pawns;
    bishops.n = pawns.n = 0;
    candidates(pos, c, BISHOP, target);
    for (int j = 0; j < c.n; j++) {
        const Move m = c.move[j];
        if (promo != 0 && movekind(m) != promo) continue;
        if (srank != NONE && ranknum(movingpiece(pos, m).pos) != srank - 1) continue;
        bishops.move[bishops.n++] = m;
    }
    candidates(pos, c, PAWN, target);
    for (int j = 0; j < c.n; j++) {
        const Move m = c.move[j];
        if (promo != 0 && movekind(m) != promo) continue;
        if (filenum(movingpiece(pos, m).pos) == 1) pawns.move[pawns.n++] = m;
    }
    // A single candidate of either kind is the answer exactly when legal.
    if (bishops.n + pawns.n == 1) return judge(pos, bishops.n == 1 ? bishops : pawns, trust);
    const Match bishop = judge(pos, bishops, false), pawn = judge(pos, pawns, false);
    if (bishop.count == 1) {
        if (indicator == 'b' && pawn.count == 1) return pawn;
        return bishop;
    }
    if (pawn.count == 1) return pawn;
    return Match{0, 0, false};
}

Match matchfile(Position &pos, bool trust, int promo, int type, int tfile, int sfile) {
    Move pick[8 * MOVESTOMAX];
    int n = 0;
    for (int rank = 0; rank < 8; rank++) {
        Candidates c;
        candidates(pos, c, type, makesquare(tfile - 1, rank));
        for (int j = 0; j < c.n; j++) {
            const Move m = c.move[j];
            if (sfile != NONE && filenum(movingpiece(pos, m).pos) != sfile - 1) continue;
            if (promo != 0 && movekind(m) != promo) continue;
            pick[n++] = m;
        }
    }
    return judge(pos, pick, n, trust);
}

bool farrank(Position &pos, Square sq) { return ranknum(sq) == (pos.blackmove ? 0 : 7); }

// The text between b and e (exclusive), annotations and promotion letter
// already stripped, as a castling: "c-c" or "c-c-c".
int castlingkind(const char *b, const char *e) {
    long n = e - b;
    if (n != 3 && n != 5) return 0;
    for (long k = 0; k < n; k++) {
        bool ok = (k % 2 == 0) ? iscastlechar(b[k]) : b[k] == '-';
        if (!ok) return 0;
    }
    return n == 3 ? KIND_SHORT : KIND_LONG;
}

// A move that ends in a target square (e[-2], e[-1]); what stands before it
// names the piece, the origin's file or rank, or the whole origin square.
Match parsesquare(Position &pos, bool trust, const char *b, const char *e, int promo) {
    const Match fail{0, 0, false};
    if (e - b < 2 || !isfileletter(e[-2])) return fail;
    Square target = squareof(filefrom(e[-2]), rankfrom(e[-1]));
    const char *end = e - 2;  // end of the prefix before the square

    int type = PAWN, sfile = NONE, srank = NONE;
    char indicator = 0;
    bool bquestion = false, coordinate = false;
    if (end > b) {
        bool capture = false;
        if (iscapturemark(end[-1])) {
            end--;
            capture = true;
        } else if (end - b >= 2 && (end[-2] == 'x' || end[-2] == 'X')) {
            end -= 2;  // NxPe4: the captured piece's letter is ignored
            capture = true;
        }
        long n = end - b;
        if (n < 1 || n > 3) return fail;
        indicator = b[0];
        if (n == 1) {
            if (isfileletter(indicator)) sfile = filefrom(indicator);
            if (indicator == 'b' || indicator == 'B') {
                if (!capture && filenum(target) == 1) sfile = NONE;  // Bb5 can only be a bishop
                else bquestion = true;
            }
        } else if (n == 2) {
            char d = b[1];
            if (isrankdigit(d)) {
                srank = rankfrom(d);
                if (isfileletter(indicator)) {
                    sfile = filefrom(indicator);
                    coordinate = true;
                }
            } else if (isfileletter(d)) {
                sfile = filefrom(d);
            } else {
                return fail;
            }
        } else {
            if (!isfileletter(b[1]) || !isrankdigit(b[2])) return fail;
            sfile = filefrom(b[1]);
            srank = rankfrom(b[2]);
        }
        type = indicatortype(indicator);
        if (type == 0) return fail;
    }

    if (promo != 0) {
        type = PAWN;
        bquestion = false;
        if (!farrank(pos, target)) return fail;
    } else if (coordinate) {
        // The piece on the named square decides, not the letter naming its file:
        // a1a8 is a rook move, b7b8 a queen promotion.
        uint8_t cell = pos.board[squareof(sfile, srank)];
        if (ispiece(cell, sidetomove(pos)) && celltype(cell) == PAWN && farrank(pos, target))
            promo = KIND_PROMQ;
    } else if (type == PAWN && farrank(pos, target)) {
        promo = KIND_PROMQ;
    }

    if (bquestion) return matchbishoporpawn(pos, trust, promo, target, sfile, srank, indicator);
    if (coordinate) return matchfromsquare(pos, trust, promo, target, sfile, srank, indicator);
    return matchmoves(pos, trust, promo, 0, type, target, sfile, srank);
}

// A move that ends in a file letter: the pawn-capture shorthand ed or exd,
// also Bc for a bishop.
Match parsefile(Position &pos, bool trust, const char *b, const char *e, int promo) {
    const Match fail{0, 0, false};
    int tfile = filefrom(e[-1]);
    const char *end = e - 1;
    if (end > b && iscapturemark(end[-1])) end--;
    if (end - b != 1) return fail;
    char c = b[0];
    int type, sfile = NONE;
    if (c == 'B') {
        type = BISHOP;
    } else if (isfileletter(c)) {
        type = PAWN;
        sfile = filefrom(c);
    } else {
        type = lettertype(c);  // b and B were taken above
        if (type == 0) return fail;
    }
    return matchfile(pos, trust, promo, type, tfile, sfile);
}

}  // namespace

int castlingtext(const char *text) {
    const char *b = text;
    while (isblank(*b)) b++;
    const char *e = b;
    while (*e) e++;
    while (e > b && (isblank(e[-1]) || e[-1] == '+' || e[-1] == '#' || e[-1] == '!' || e[-1] == '?')) e--;
    return castlingkind(b, e);
}

namespace {

// The one move the text names into *r: 0 found, 1 none. With trust, a text
// that fits a single candidate names it unjudged.
int parsetext(Position &pos, bool trust, const char *text, Match *result) {
    if (text == nullptr) return 1;
    const char *b = text;
    while (isblank(*b)) b++;
    const char *e = b;
    while (*e) e++;
    while (e > b && isblank(e[-1])) e--;
    if (e - b < 2) return 1;

    // Annotations, check marks and an en passant suffix (ep, eP, Pp, PP).
    while (e > b) {
        char c = e[-1];
        if (c == '+' || c == '#' || c == '!' || c == '?' || c == '=' || c == '<' || c == '>') {
            e--;
        } else if ((c == 'p' || c == 'P') && e - b >= 2 && (e[-2] == 'e' || e[-2] == 'P')) {
            e -= 2;
        } else {
            break;
        }
    }
    if (e == b) return 1;

    int promo = 0;
    if (e - b >= 3 && (promo = promotionkind(e[-1])) != 0) {
        e--;
        if (e[-1] == '=') e--;
        if (e == b) return 1;
    }

    Match r{0, 0, false};
    char last = e[-1];
    if (iscastlechar(last)) {
        int castle = castlingkind(b, e);
        if (castle == 0 || promo != 0) return 1;
        // The king's target, g or c on its back rank (in Chess960 too).
        const Square target = makesquare(castle == KIND_SHORT ? 6 : 2, pos.blackmove ? 7 : 0);
        r = matchmoves(pos, trust, 0, castle, KING, target, NONE, NONE);
    } else if (isrankdigit(last)) {
        r = parsesquare(pos, trust, b, e, promo);
    } else if (isfileletter(last)) {
        r = parsefile(pos, trust, b, e, promo);
    } else {
        return 1;
    }
    if (r.count != 1) return 1;
    *result = r;
    return 0;
}

}  // namespace

int parsemoveword(Position &pos, const char *text, Move *move) {
    Match r;
    if (parsetext(pos, false, text, &r) != 0) return 1;
    *move = r.last;
    return 0;
}

int parsemovetomake(Position &pos, const char *text, Move *move) {
    // A caller that makes the move at once: the single candidate a text
    // fits is judged by that makemove, not here.
    Match r;
    if (parsetext(pos, true, text, &r) != 0) return 1;
    *move = r.last;
    return r.unjudged ? PARSE_UNJUDGED : 0;
}

int parsemove(Position &pos, const MoveList &ml, const char *text, unsigned *index) {
    *index = ml.moves;  // no move: harmless if a caller used it
    Move m;
    if (parsemoveword(pos, text, &m) != 0) return 1;
    for (uint32_t j = 0; j < ml.moves && j < uint32_t(MOVESTORE); j++) {
        if (ml.move[j] == m) {
            *index = j;
            return 0;
        }
    }
    return 1;
}
