// The I command: a small line calculator that XORs single Zobrist keys into a
// working copy of the position's key, so that the key of a position differing
// by a few keys can be worked out by hand. The position is never changed.
// And the i command, which shows the mate table's bucket of the position.
#include <cstdio>

#include "frontend/hasheditor.h"
#include "frontend/input.h"
#include "position/position.h"

namespace {

constexpr int HASHLINESIZE = 128;  // 127 characters and the terminating zero

// Reads one line into buf; the excess of a longer line is read and dropped.
// Returns false at the end of input before any character of a line.
bool readhashline(char *buf) {
    int len = 0;
    int c = getchar();
    if (c == EOF) return false;
    while (c != EOF && c != '\n' && c != '\r' && c != 0) {
        if (len < HASHLINESIZE - 1) buf[len++] = char(c);
        c = getchar();
    }
    if (c == '\r') {
        // A carriage return and line feed pair ends one line, not two.
        int next = getchar();
        if (next != '\n' && next != EOF) ungetc(next, stdin);
    }
    buf[len] = 0;
    return true;
}

// The square named by a file letter and a rank digit, or -1. The digit is
// read only behind a letter, so a text that ends early is not read past.
int squarefrom(const char *s) {
    if (s[0] < 'a' || s[0] > 'h' || s[1] < '1' || s[1] > '8') return -1;
    return makesquare(s[0] - 'a', s[1] - '1');
}

void notdefined(const char *line) { printf("Not define or implemented: %s !\n", line); }

}  // namespace

void hasheditor(const Position &pos) {
    HashKey work = pos.hash;
    char line[HASHLINESIZE];
    printf("Modify current hash value by typing a move: e2e4 etc., by typing side\n");
    printf("to move: W or B, by typing en en passant target square Ee3 or by typing\n");
    printf("castling status: CKQkq, change value of square: Se4E(PKQ..), exit=q or quit\n");
    for (;;) {
        printf("Hash = %08lX %08lX   ", (unsigned long)work.hi, (unsigned long)work.lo);
        fflush(stdout);
        if (!readhashline(line)) quitprogram();
        switch (line[0]) {
        case 'W':
        case 'B':
            xorkey(work, zobrist.side);
            break;
        case 'E': {
            int sq = squarefrom(line + 1);
            if (sq < 0) {
                notdefined(line);
                break;
            }
            xorkey(work, zobrist.ep[sq]);
            printf("Added EP square = %02X\n", sq);
            break;
        }
        case 'C':
            for (const char *p = line + 1; *p; p++) {
                for (int colour = WHITE; colour <= BLACK; colour++) {
                    for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
                        if (*p == CASTLELETTER[colour][side]) xorkey(work, zobrist.castle[colour][side]);
                    }
                }
            }
            break;
        case 'S': {
            int sq = squarefrom(line + 1);
            if (sq < 0) {
                notdefined(line);
                break;
            }
            char letter = line[3];
            int colour = (letter >= 'a' && letter <= 'z') ? BLACK : WHITE;
            const int type = lettertype(letter);
            if ((letter | LOWERCASEBIT) == 'e') printf("Not implemented, use store of current piece !\n");
            if (type != 0) xorkey(work, zobrist.piece[colour][type][sq]);
            break;
        }
        case 'q':
            return;
        default:
            notdefined(line);
            break;
        }
    }
}

void hashinfo(const Position &pos, const TranspositionTable &table) {
    printf("Agepos=%d, Agemask=%X, Respos=%d, Resmask=%X\n", AGEPOS, AGEMASK, RESPOS, RESMASK);
    printf("Fixpos=%d, Fixmask=%X, Plypos=%d, Plymask=%X\n", FIXPOS, FIXMASK, PLYPOS, PLYMASK);
    const HashKey key = pos.hash;
    printf("Current hash = ");
    printkey(key);
    printf("\n");
    const HashEntry *bucket = &table.entry[bucketbase(key)];
    for (int s = 0; s < HASHSLOTS && !isempty(bucket[s]); s++) {
        const HashEntry &e = bucket[s];
        const bool own = (e.word & KEYCHECKMASK) == keycheck(key) && e.hi == key.hi;
        printf("%2d %s", s + 1, own ? "* " : "  ");
        printkey(HashKey{e.hi, (e.word & KEYCHECKMASK) | (key.lo & HASHBUCKETMASK)});
        printf(": Res=%d, Fixed=%d, Ply=%d, Age=%d\n", entryres(e.word), entryfixed(e.word), int(entryply(e.word)),
               entryage(e.word));
    }
}
