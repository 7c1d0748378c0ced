// The Mersenne Twister MT19937 that draws the Zobrist keys, the key tables
// filled in a fixed order from a seed (so every printed key is reproducible
// from the seed), and the key of a position computed from scratch.
#include "position/position.h"

ZobristTables zobrist;

namespace {

constexpr int MTMIDDLE = 397;
constexpr uint32_t UPPERMASK = 0x80000000u;
constexpr uint32_t LOWERMASK = 0x7FFFFFFFu;
constexpr uint32_t twist[2] = {0, 0x9908B0DFu};

void mtregenerate(Twister &mt) {
    uint32_t *word = mt.word;
    for (int k = 0; k < MTSIZE - 1; k++) {
        const uint32_t y = (word[k] & UPPERMASK) | (word[k + 1] & LOWERMASK);
        word[k] = word[(k + MTMIDDLE) % MTSIZE] ^ (y >> 1) ^ twist[y & 1];
    }
    const uint32_t y = (word[MTSIZE - 1] & UPPERMASK) | (word[0] & LOWERMASK);
    word[MTSIZE - 1] = word[MTMIDDLE - 1] ^ (y >> 1) ^ twist[y & 1];
    mt.index = 0;
}

}  // namespace

// A seed whose low 24 bits are all zero would start a weak state; those bits
// are set instead, so seed 0 and 0x00FFFFFF give the same tables.
void mtseed(Twister &mt, uint32_t seed) {
    if ((seed & 0x00FFFFFFu) == 0) seed |= 0x00FFFFFFu;
    mt.word[0] = seed;
    for (int i = 1; i < MTSIZE; i++) mt.word[i] = mt.word[i - 1] * 69069u;
    mt.index = MTSIZE;
}

uint32_t mtnext(Twister &mt) {
    if (mt.index >= MTSIZE) mtregenerate(mt);
    uint32_t y = mt.word[mt.index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

HashKey mtnextkey(Twister &mt) {
    HashKey k;
    k.hi = mtnext(mt);
    k.lo = mtnext(mt);
    return k;
}

// The drawing order is part of the tool's output (keys are printed), so it is
// fixed: per cell, pawn to king alternating white and black, then en passant;
// then the castling keys (white and black short, then white and black long)
// and the side key. Off-board cells get keys too.
// main calls this once at start-up with the run's seed, before any
// position is set up; the worker threads of -j read the same tables.
void makekeys(uint32_t seed) {
    static const int drawtypes[6] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};
    Twister mt;
    mtseed(mt, seed);
    for (int s = 0; s < BOARDSIZE; s++) {
        for (int type : drawtypes) {
            zobrist.piece[WHITE][type][s] = mtnextkey(mt);
            zobrist.piece[BLACK][type][s] = mtnextkey(mt);
        }
        zobrist.ep[s] = mtnextkey(mt);
    }
    for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
        zobrist.castle[WHITE][side] = mtnextkey(mt);
        zobrist.castle[BLACK][side] = mtnextkey(mt);
    }
    zobrist.side = mtnextkey(mt);
}

// Only listed pieces count (captured records are unlinked). The walk is
// bounded and skips impossible types and squares, so even a corrupted
// position handed to the checker cannot make it read outside the tables.
HashKey fullhash(const Position &pos) {
    HashKey h = {0, 0};
    for (int colour = WHITE; colour <= BLACK; colour++) {
        int seen = 0;
        for (const PieceRecord *r = firstpiece(pos, colour); r != nullptr && seen < MAXPIECES; r = nextpiece(pos, colour, r), seen++) {
            if (r->type >= KING && r->type <= PAWN && r->pos < BOARDSIZE) xorkey(h, zobrist.piece[colour][r->type][r->pos]);
        }
    }
    if (pos.enpassant != 0 && pos.enpassant < BOARDSIZE) xorkey(h, zobrist.ep[pos.enpassant]);
    for (int colour = WHITE; colour <= BLACK; colour++) {
        for (int side = SHORTSIDE; side <= LONGSIDE; side++) {
            if (pos.castle[colour][side]) xorkey(h, zobrist.castle[colour][side]);
        }
    }
    if (pos.blackmove) xorkey(h, zobrist.side);
    return h;
}
