// Shared by the tree count's tests and its command's: the counters as one
// record, a plain make/unmake reference count of every counter, and the
// table of public perft counts with the traps.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "moves/moves.h"
#include "position/position.h"
#include "search/context.h"

namespace treecountref {

inline const char *const STARTFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
inline const char *const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

struct Counters {
    uint64_t nnodes, enodes, termnodes, illnodes, totmoves;
    uint32_t whitewins, blackwins, stalew, staleb;
    bool operator==(const Counters &) const = default;
};

inline Counters readcounters(const TreeCounts &t) {
    return Counters{t.nnodes, t.enodes, t.termnodes, t.illnodes, t.totmoves,
                    t.whitewins, t.blackwins, t.stalew, t.staleb};
}

inline std::string describe(const Counters &c) {
    char text[256];
    snprintf(text, sizeof text, "nnodes %llu enodes %llu term %llu ill %llu tot %llu ww %u bw %u sw %u sb %u",
             (unsigned long long)c.nnodes, (unsigned long long)c.enodes, (unsigned long long)c.termnodes,
             (unsigned long long)c.illnodes, (unsigned long long)c.totmoves, c.whitewins, c.blackwins, c.stalew,
             c.staleb);
    return text;
}

inline TimeStamp stoppedclock() { return TimeStamp{1000, 0}; }

// The progress rule with the reference's own node count: the counts it
// reports at, kept where asked for.
inline void referenceprogress(const Counters &c, std::vector<uint64_t> *progress) {
    if ((c.nnodes & 0x3FFFFF) != 0 || progress == nullptr) return;
    progress->push_back(c.nnodes);
}

// The count of e, move by move with make and unmake at every ply, the leaf
// moves included: what the fast last ply of counttree must reproduce.
inline void referencecount(int depth, Counters &c, std::vector<uint64_t> *progress = nullptr) {
    bool anylegal = false;
    const MoveList moves = movesof();
    for (uint32_t i = moves.moves; i-- > 0;) {
        if (makemove(position, moves.move[i])) {
            c.illnodes++;
            unmakemove(position);
            continue;
        }
        c.totmoves++;
        anylegal = true;
        if (depth > 0) {
            referencecount(depth - 1, c, progress);
            unmakemove(position);
        } else {
            unmakemove(position);
            c.nnodes++;
            c.enodes++;
            referenceprogress(c, progress);
        }
    }
    c.nnodes++;
    referenceprogress(c, progress);
    if (!anylegal) {
        c.termnodes++;
        const int side = sidetomove(position);
        const bool check = incheck(position, side);
        if (side == BLACK) (check ? c.whitewins : c.staleb)++;
        else (check ? c.blackwins : c.stalew)++;
    }
}

struct PerftRow {
    const char *name;
    const char *fen;
    int ply;
    uint64_t enodes;
};

// Public perft counts; the trap rows are the classic positions for en
// passant pins, castling through or into check, promotions and stalemate.
inline const PerftRow perftrows[] = {
    {"start", STARTFEN, 5, 4865609},
    {"kiwipete", KIWIPETE, 4, 4085603},
    {"pos3_ep_pins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"pos4_promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"pos5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"pos6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594},
    {"ep_exposes_king", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888},
    {"ep_gives_check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467},
    {"short_castle_check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072},
    {"long_castle_check", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711},
    {"castling_prevented", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
    {"castle_rights_by_capture", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476},
    {"promote_out_of_check", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001},
    {"discovered_check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 5, 1004658},
    {"promote_gives_check", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342},
    {"underpromotion", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
    {"self_stalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
    {"stalemate_and_mate", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 7, 567584},
    {"double_check", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
};

}  // namespace treecountref
