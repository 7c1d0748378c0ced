// The check's tallies: the totals of the file being scanned, the statistics
// of the whole run, the legal count and the move classification that feed
// them, and their report at the end of a scan.
#include "pgn/stats.h"

#include "moves/moves.h"
#include "pgn/gamechecker.h"
#include "pgn/gameend.h"
#include "pgn/reader.h"
#include "report/report.h"

namespace {

// Counts entries, not plies: lengths that no game had take no place in a line.
constexpr int HISTPERLINE = 6;

}  // namespace

// The count is what making and unmaking every move would give, judged from
// the king's checks and pins instead: it runs in every position of a game.
int countlegal(GameChecker &c, uint32_t ply) {
    // The count is taken on the checker's position as it stands, so the call belongs after the
    // move at ply has been played there and before the next one.
    const int count = int(legalcount(c.pos));
    c.totals.legalmoves += uint32_t(count);
    c.totals.positions++;
    // The comparison is strict, so among positions with equally many moves the first one met keeps
    // the record. Ply, game and line are written together with the maximum and so describe the
    // same position.
    if (uint32_t(count) > c.totals.maxlegal) {
        c.totals.maxlegal = uint32_t(count);
        c.totals.maxlegalmove = ply;
        c.totals.maxlegalgame = c.totals.games + 1;
        c.totals.maxlegalline = c.reader.line;
    }
    return count;
}

// Everything is judged from the position after the move, where the opponent is to move, so the
// mover is the other side. One move can raise several counters: a capture that promotes to a queen
// with check adds to hitmoves, pawnmoves, promqueen and checkmoves.
void movestats(const Position &after, PgnStats &st, Move move, int legal) {
    const int mover = sidetomove(after) ^ 1;
    const PieceRecord &piece = after.pieces[mover][movepiece(move)];
    const bool check = attacked(after, kingpiece(after, sidetomove(after)).pos, mover) != 0;
    // KIND_EP adds its own hit further down. The total therefore relies on iscapture being false
    // for en passant; otherwise such a capture would count twice.
    if (iscapture(move)) st.hitmoves++;
    switch (movekind(move)) {
    // Only this kind needs the piece's type; the other kinds already say which counters they
    // belong to.
    case KIND_NORMAL:
        switch (piece.type) {
        case PAWN: st.pawnmoves++; break;
        case KNIGHT: st.knightmoves++; break;
        case BISHOP: st.bishopmoves++; break;
        case ROOK: st.rookmoves++; break;
        case QUEEN: st.queenmoves++; break;
        case KING: st.kingmoves++; break;
        default: break;
        }
        break;
    // Castling counts as a rook move and a king move, so the six piece counters can add up to more
    // than the moves played: 40 moves with two castlings among them give 42.
    case KIND_SHORT:
        st.shortcastlings++;
        st.rookmoves++;
        st.kingmoves++;
        break;
    case KIND_LONG:
        st.longcastlings++;
        st.rookmoves++;
        st.kingmoves++;
        break;
    case KIND_KING: st.kingmoves++; break;
    case KIND_ROOK: st.rookmoves++; break;
    case KIND_DOUBLE:
        st.pawnmoves++;
        st.pawntwomoves++;
        break;
    case KIND_EP:
        st.pawnmoves++;
        st.epmoves++;
        st.hitmoves++;
        break;
    // A promotion is a pawn move and adds nothing to the new piece's own move counter; the same
    // holds for the three kinds below.
    case KIND_PROMQ:
        st.pawnmoves++;
        st.promqueen++;
        break;
    case KIND_PROMR:
        st.pawnmoves++;
        st.promrook++;
        break;
    case KIND_PROMB:
        st.pawnmoves++;
        st.prombishop++;
        break;
    case KIND_PROMN:
        st.pawnmoves++;
        st.promknight++;
        break;
    default: break;
    }
    // A mating move counts here as well as under matemoves, so checkmoves includes the mates.
    if (check) st.checkmoves++;
    // Without a legal reply the game is over on the board, and the check alone tells mate from
    // stalemate. The count must be that of the position after the move; one taken before it would
    // misplace both.
    if (legal <= 0) (check ? st.matemoves : st.stalematemoves)++;
}

void printstats(MessageSink &sink, const PgnStats &stats) {
    const PgnStats &s = stats;
    auto line = [&sink](const char *text) {
        report(sink, "%s", text);
    };
    line("\nTotal move statistics:\n");
    // The casts give the variadic call the type that %lu expects, whatever type uint64_t is on the
    // platform.
    report(sink, "Pawn moves = %lu, Knight moves = %lu, Bishop moves = %lu\n", (unsigned long)s.pawnmoves,
           (unsigned long)s.knightmoves, (unsigned long)s.bishopmoves);
    report(sink, "Rook moves = %lu, Queen moves = %lu, King moves = %lu\n", (unsigned long)s.rookmoves,
           (unsigned long)s.queenmoves, (unsigned long)s.kingmoves);
    report(sink, "Check moves = %lu, Mate moves = %lu, Stalemate moves = %lu\n", (unsigned long)s.checkmoves,
           (unsigned long)s.matemoves, (unsigned long)s.stalematemoves);
    report(sink, "Hit moves = %lu, En passant moves = %lu, Pawn two moves = %lu\n", (unsigned long)s.hitmoves,
           (unsigned long)s.epmoves, (unsigned long)s.pawntwomoves);
    report(sink, "Short castlings = %lu, Long castlings = %lu\n", (unsigned long)s.shortcastlings,
           (unsigned long)s.longcastlings);
    report(sink, "Promotion to queen = %lu, Promotion to rook = %lu\n", (unsigned long)s.promqueen,
           (unsigned long)s.promrook);
    report(sink, "Promotion to bishop = %lu, Promotion to knight = %lu\n", (unsigned long)s.prombishop,
           (unsigned long)s.promknight);
    line("\nTotal game statistics:\n");
    report(sink, "White won = %lu, Drawn = %lu, Black won = %lu\n", (unsigned long)s.whitewon, (unsigned long)s.drawn,
           (unsigned long)s.blackwon);
    report(sink, "Unknown result = %lu, Illegal result = %lu, Conflicting results = %lu\n",
           (unsigned long)s.unknownresult, (unsigned long)s.illegalresult, (unsigned long)s.conflicting);
    report(sink, "White mated = %lu, White stalemated = %lu\n", (unsigned long)s.whitemated,
           (unsigned long)s.whitestalemated);
    report(sink, "Black mated = %lu, Black stalemated = %lu\n", (unsigned long)s.blackmated,
           (unsigned long)s.blackstalemated);
    line("\nNumber of games with different lengths:");

    // Six entries a line; a full line is emitted when the seventh arrives.
    int entries = 0;
    for (int ply = 0; ply < PGNHISTSIZE; ply++) {
        if (s.histogram[ply] == 0) continue;
        // With 13 different lengths, entries 0, 6 and 12 each begin a line, giving lines of six,
        // six and one.
        if (entries % HISTPERLINE == 0) {
            if (entries > 0) putmessage(sink);
            setmessage(sink, "%3d:%6lu", ply, (unsigned long)s.histogram[ply]);
        } else {
            addmessage(sink, ", %3d:%6lu", ply, (unsigned long)s.histogram[ply]);
        }
        entries++;
    }
    // The last line, full or not, is still waiting here; when no game was counted there is none to
    // send.
    if (entries > 0) putmessage(sink);
}

// Without the per-move statistics the call does nothing, while results, mates and lengths are
// still tallied.
void PgnTally::counted(const Position &after, Move move, int legal) {
    if (moves) movestats(after, stats, move, legal);
}

// Separate from matemoves and stalematemoves, which movestats raises only when moves are tallied;
// these four counters do not depend on that setting.
void PgnTally::boardend(int side, bool mated) {
    if (mated) (side == WHITE ? stats.whitemated : stats.blackmated)++;
    else (side == WHITE ? stats.whitestalemated : stats.blackstalemated)++;
}

// Each call raises exactly one of the six result counters, so together they add up to the games
// reported here. A value outside the named ones counts as conflicting.
void PgnTally::gameend(int result, uint32_t plies) {
    switch (result) {
    case RESULT_NONE: stats.illegalresult++; break;
    case RESULT_WHITE: stats.whitewon++; break;
    case RESULT_DRAW: stats.drawn++; break;
    case RESULT_BLACK: stats.blackwon++; break;
    case RESULT_UNKNOWN: stats.unknownresult++; break;
    default: stats.conflicting++; break;
    }
    // Long games share the last slot: 80 plies go to histogram[80], while 1023 and 1500 both go to
    // histogram[1023].
    stats.histogram[plies < uint32_t(PGNHISTSIZE) ? plies : PGNHISTSIZE - 1]++;
}
