// Is a square attacked by a colour? Asked of the sets of squares kept
// beside the board, which the board primitives keep equal to its cells, so
// the answer is the board's as it stands at the call (makemove tests the
// castling squares after king and rook have moved). The tables of those
// questions are built here, once, when the program starts.
#include <bit>
#include <initializer_list>

#include "moves/attacktable.h"
#include "moves/moves.h"

using namespace attackdetail;

namespace attackdetail {

AttackTables attacktables;

}  // namespace attackdetail

namespace {

// The multipliers, one a square from a1 to h8, found by trying sparse random
// numbers until one maps every occupancy of the square's lines without a
// collision that changes the reach; any such number serves.
constexpr Bitboard ROOKMULTIPLIERS[64] = {
    0x1080004008801020ull,
    0x0840092002C03000ull,
    0x1900200010400900ull,
    0x0880100008000480ull,
    0x4200100420080200ull,
    0x8100020100080400ull,
    0x0200040110886200ull,
    0x0200008040220411ull,
    0x0404800084400220ull,
    0x0000401000402000ull,
    0x0086001081220440ull,
    0x0408800800100280ull,
    0x000A001201040820ull,
    0x8848800200840080ull,
    0x4001000100040200ull,
    0x0442000102105084ull,
    0x9080010020804100ull,
    0x0040404000201009ull,
    0x0000808010002009ull,
    0x2200090021D00100ull,
    0x0008008008040080ull,
    0x0004004002010040ull,
    0x0011040008015042ull,
    0x00000A0001768104ull,
    0x0000800080204009ull,
    0x2010004140002001ull,
    0x9800200280100080ull,
    0x1000100080080080ull,
    0x0442000A00049020ull,
    0x2100040080020080ull,
    0x0800120400900148ull,
    0x0010040A00128541ull,
    0x2800804000800030ull,
    0x1010002000400041ull,
    0x4000200011004100ull,
    0x0610008410800800ull,
    0x0400802402800800ull,
    0xC100020080800400ull,
    0x0002000802000401ull,
    0x0182085882000401ull,
    0x0220204000808000ull,
    0x2860100040024022ull,
    0x0001002004110040ull,
    0x99101042000A0020ull,
    0x0004080004008080ull,
    0x0010040002008080ull,
    0x2012004881020004ull,
    0x8300842444820011ull,
    0x0088403882010200ull,
    0x0820400080210100ull,
    0x0110910040A00300ull,
    0x0801100280080480ull,
    0x0242009008200600ull,
    0x1002000489500200ull,
    0x0040800200010080ull,
    0x0091800041000080ull,
    0x0000209300488001ull,
    0x04C1002414824001ull,
    0x020020000B001041ull,
    0x7000100004200901ull,
    0x8002002004100802ull,
    0x30010002084C0007ull,
    0x0888221800813004ull,
    0x4000002840840112ull,
};
constexpr Bitboard BISHOPMULTIPLIERS[64] = {
    0xA010041108003100ull,
    0x006082020A002900ull,
    0x6810010619200000ull,
    0x08281A0520000408ull,
    0x0001104001000400ull,
    0x0018901008048400ull,
    0x00040A0210245280ull,
    0x000200210808A402ull,
    0x9140048410821200ull,
    0x0800091010820041ull,
    0x20504804832202C0ull,
    0x0100091401081000ull,
    0x8021011140000012ull,
    0x0810020804450400ull,
    0x208B0542109008A2ull,
    0x0080084A08040204ull,
    0x0040E2A80811244Cull,
    0x2505022008008108ull,
    0x0430220100420040ull,
    0x010A040420220040ull,
    0x1105000290400000ull,
    0x0093001200822120ull,
    0x4000A62048043004ull,
    0x280120048A015004ull,
    0x006090002A020814ull,
    0x44042000240800D0ull,
    0x01102800040A4400ull,
    0x1004080080220040ull,
    0x0001001011004024ull,
    0x0010044000805040ull,
    0x0914041200820100ull,
    0x0004821012821480ull,
    0x0024040500C05021ull,
    0x0088611002080200ull,
    0x0116080A00040020ull,
    0x4000020080080080ull,
    0x2450450140840040ull,
    0x0000880201484100ull,
    0x0222020404020092ull,
    0x8081110600002E00ull,
    0x2842101105000801ull,
    0x1100809008001025ull,
    0x00020202221C0400ull,
    0x0422014022009020ull,
    0x0210046102100C00ull,
    0xC004008082029102ull,
    0x00AA461801101200ull,
    0x0404080080201108ull,
    0x020542108C205002ull,
    0x0410544804100100ull,
    0x0040910841100000ull,
    0x0400200042021100ull,
    0x00004204850400C0ull,
    0x0200100410A42102ull,
    0x1040020801210102ull,
    0x0805040410420000ull,
    0x2884804130100200ull,
    0x800C262201242000ull,
    0x1058000194108800ull,
    0x0014221054420204ull,
    0x0104000012A02200ull,
    0x0200881003300100ull,
    0x0140400202840100ull,
    0x0402020801010201ull,
};

constexpr int ROOKDIRS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};  // rank and file steps
constexpr int BISHOPDIRS[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

constexpr bool inside(int rank, int file) { return rank >= 0 && rank < 8 && file >= 0 && file < 8; }
constexpr Bitboard bit(int rank, int file) { return Bitboard(1) << (rank * 8 + file); }

// The squares whose occupancy matters: the lines without their last square.
Bitboard linemask(int sq, const int (*dirs)[2]) {
    Bitboard mask = 0;
    for (int d = 0; d < 4; d++) {
        for (int r = sq / 8 + dirs[d][0], f = sq % 8 + dirs[d][1]; inside(r + dirs[d][0], f + dirs[d][1]);
             r += dirs[d][0], f += dirs[d][1]) {
            mask |= bit(r, f);
        }
    }
    return mask;
}

// The squares from sq in one direction, sq itself left out.
Bitboard ray(int sq, int dr, int df) {
    Bitboard squares = 0;
    for (int r = sq / 8 + dr, f = sq % 8 + df; inside(r, f); r += dr, f += df) squares |= bit(r, f);
    return squares;
}

// Fills the entries of one slider and their reaches from next on; returns
// the end of what it filled. A reach is each direction's ray cut behind its
// first occupied square, the nearest one by bit order along the ray.
Bitboard *fillslider(SliderEntry *entries, const Bitboard *multipliers, const int (*dirs)[2], Bitboard *next) {
    Bitboard rays[4][64];
    bool upwards[4];  // the ray runs towards higher bits
    for (int d = 0; d < 4; d++) {
        upwards[d] = dirs[d][0] > 0 || (dirs[d][0] == 0 && dirs[d][1] > 0);
        for (int sq = 0; sq < 64; sq++) rays[d][sq] = ray(sq, dirs[d][0], dirs[d][1]);
    }
    for (int sq = 0; sq < 64; sq++) {
        SliderEntry &e = entries[sq];
        e.mask = linemask(sq, dirs);
        e.multiplier = multipliers[sq];
        e.shift = 64 - std::popcount(e.mask);
        e.reach = next;
        // Every subset of the mask, the empty one first.
        Bitboard occupied = 0;
        do {
            Bitboard reach = 0;
            for (int d = 0; d < 4; d++) {
                Bitboard squares = rays[d][sq];
                const Bitboard blockers = squares & occupied;
                if (blockers != 0) squares ^= rays[d][upwards[d] ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers)];
                reach |= squares;
            }
            next[(occupied * e.multiplier) >> e.shift] = reach;
            occupied = (occupied - e.mask) & e.mask;
        } while (occupied != 0);
        next += Bitboard(1) << (64 - e.shift);
    }
    return next;
}

void fillsteps() {
    constexpr int KNIGHTD[8][2] = {{1, 2}, {2, 1}, {-1, 2}, {-2, 1}, {1, -2}, {2, -1}, {-1, -2}, {-2, -1}};
    for (int sq = 0; sq < 64; sq++) {
        const int r = sq / 8, f = sq % 8;
        for (const auto &d : KNIGHTD) {
            if (inside(r + d[0], f + d[1])) attacktables.knight[sq] |= bit(r + d[0], f + d[1]);
        }
        for (int dr = -1; dr <= 1; dr++) {
            for (int df = -1; df <= 1; df++) {
                if ((dr != 0 || df != 0) && inside(r + dr, f + df)) attacktables.king[sq] |= bit(r + dr, f + df);
            }
        }
        for (int df : {-1, 1}) {
            if (inside(r + 1, f + df)) attacktables.pawn[WHITE][sq] |= bit(r + 1, f + df);
            if (inside(r - 1, f + df)) attacktables.pawn[BLACK][sq] |= bit(r - 1, f + df);
        }
    }
}

void filllines() {
    for (int a = 0; a < 64; a++) {
        for (const auto *dirs : {ROOKDIRS, BISHOPDIRS}) {
            for (int d = 0; d < 4; d++) {
                const int dr = dirs[d][0], df = dirs[d][1];
                const Bitboard line = ray(a, dr, df) | ray(a, -dr, -df) | Bitboard(1) << a;
                Bitboard passed = 0;
                for (int r = a / 8 + dr, f = a % 8 + df; inside(r, f); r += dr, f += df) {
                    attacktables.between[a][r * 8 + f] = passed;
                    attacktables.line[a][r * 8 + f] = line;
                    passed |= bit(r, f);
                }
            }
        }
    }
}

struct BuildTables {
    BuildTables() {
        fillsteps();
        filllines();
        Bitboard *next = fillslider(attacktables.rook, ROOKMULTIPLIERS, ROOKDIRS, attacktables.reaches);
        fillslider(attacktables.bishop, BISHOPMULTIPLIERS, BISHOPDIRS, next);
        for (int sq = 0; sq < 64; sq++) {
            attacktables.lines[sq] = rookreach(sq, 0);
            attacktables.diagonals[sq] = bishopreach(sq, 0);
        }
    }
} buildtables;

}  // namespace

int attacked(const Position &pos, Square t, int colour) {
    if (!onboard(t)) return 0;
    return setattacked(pos.pieceset[colour & 1], bitindex(t), pos.occupied[WHITE] | pos.occupied[BLACK], colour & 1);
}

void findkingconstraints(Position &pos) {
    const int mover = sidetomove(pos);
    const PieceRecord *king = firstpiece(pos, mover);
    if (king == nullptr || !onboard(king->pos)) {
        pos.checkers = NOCONSTRAINTS;
        pos.pinned = 0;
        return;
    }
    KingConstraints k;
    findconstraints(pos.pieceset[mover ^ 1], pos.occupied[mover], pos.occupied[WHITE] | pos.occupied[BLACK],
                    bitindex(king->pos), mover ^ 1, k);
    pos.checkers = k.checkers;
    pos.pinned = k.pinned;
}
