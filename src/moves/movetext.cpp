// Move text in algebraic notation with the tool's own end marks ('+' check,
// '#' mate, '=' stalemate, '@' not legal), the disambiguation of the origin,
// and the numbered list of legal moves. Nothing here parses text: that is the
// PGN move parser's job.
#include <cstdio>

#include "moves/moves.h"

namespace {

// Bounded writer into a caller's text buffer of MOVETEXTSIZE bytes: the
// longest text fits, and a word from a broken list can only be cut short.
struct TextOut {
    char *buf;
    int len;
    void put(char c) {
        if (len < MOVETEXTSIZE - 1) buf[len++] = c;
    }
    void put(const char *s) {
        while (*s) put(*s++);
    }
};

char fileletter(Square sq) { return char('a' + filenum(sq)); }
char rankdigit(Square sq) { return char('1' + ranknum(sq)); }

}  // namespace

// Only legal rivals count, so a pinned knight does not make its partner's
// move name a file.
int ambiguity(Position &pos, const MoveList &ml, unsigned i) {
    if (i >= ml.moves) return 0;
    Move m = ml.move[i];
    const PieceRecord &r = movingpiece(pos, m);
    if (r.type == KING || r.type == PAWN) return 0;
    const Square to = moveto(m);
    // The origins are read before a rival is made: making it moves its record.
    const Square origin = r.pos;
    Square from = 0;  // origin of the rival being tried
    int samefile = 0, samerank = 0;
    const uint32_t candidates = forlegalmoves<MoveOrder::FIRST_TO_LAST>(
                                    pos,
                                    ml,
                                    [&](uint32_t j) {
                                        const Move e = ml.move[j];
                                        if (moveto(e) != to || movingpiece(pos, e).type != r.type) return false;
                                        from = movingpiece(pos, e).pos;
                                        return true;
                                    },
                                    [&](uint32_t) {
                                        if (filenum(from) == filenum(origin)) samefile++;
                                        if (ranknum(from) == ranknum(origin)) samerank++;
                                        return WALK_NEXT;
                                    })
                                    .legal;
    if (candidates <= 1) return 0;
    if (samefile <= 1) return 1;
    if (samerank <= 1) return 2;
    return 3;
}

int movetext(Position &pos, const MoveList &ml, unsigned i, char *buffer, int full) {
    TextOut out{buffer, 0};
    buffer[0] = 0;
    if (i >= ml.moves) return 0;
    Move m = ml.move[i];
    int kind = movekind(m);
    if (kind == KIND_SHORT) {
        out.put("O-O");
    } else if (kind == KIND_LONG) {
        out.put("O-O-O");
    } else {
        const PieceRecord &r = movingpiece(pos, m);
        bool capture = iscapture(m) || kind == KIND_EP;
        if (r.type == PAWN) {
            if (capture) out.put(fileletter(r.pos));
        } else if (r.type >= KING && r.type < PAWN) {  // a pawn writes no letter
            out.put(PIECELETTER[r.type]);
        }
        int amb = ambiguity(pos, ml, i);
        if (amb & 1) out.put(fileletter(r.pos));
        if (amb & 2) out.put(rankdigit(r.pos));
        if (capture) out.put('x');
        Square to = moveto(m);
        out.put(fileletter(to));
        out.put(rankdigit(to));
        if (ispromotion(m)) {
            out.put('=');
            out.put(PIECELETTER[promotype(kind)]);
        }
    }

    if (makemove(pos, m)) {
        out.put('@');
        unmakemove(pos);
    } else if (!full || pos.omoves >= unsigned(MAXHISTORY)) {
        // With the history full the replies cannot be made, so mate and
        // stalemate cannot be told: only the check mark is given.
        if (incheck(pos, sidetomove(pos))) out.put('+');
        unmakemove(pos);
    } else {
        bool check = incheck(pos, sidetomove(pos));
        if (!haslegalmove(pos)) out.put(check ? '#' : '=');
        else if (check) out.put('+');
        unmakemove(pos);
    }
    buffer[out.len] = 0;
    return out.len;
}

// The first line holds the header and five moves, every further line six.
void listmoves(Position &pos) {
    char text[MOVETEXTSIZE];
    unsigned count = 0, column = 1;
    MoveList list;
    genmoves(pos, list);
    const unsigned moves = list.moves;
    printf("Moves (%u):", moves);
    for (unsigned j = 0; j < moves; j++) {
        int len = movetext(pos, list, j, text, 1);
        if (len == 0 || text[len - 1] == '@') continue;
        count++;
        printf(" %u (%u):", count, j);
        printf("%s", text);
        if (++column == 6) {
            printf("\n");
            column = 0;
        }
    }
    if (count == 0) {
        printf("END OF GAME !\n");
        return;
    }
    if (column != 0) printf("\n");
    printf("Total %u legal moves !\n", count);
}
