// The text of the consistency checker's findings: one line on stdout each,
// in the order they were found.
#include <cstdio>

#include "position/position.h"
#include "report/report.h"

namespace {

// Character arrays, not pointers: read-only data with nothing to relocate.
constexpr char colourname[2][6] = {"white", "black"};
// Capitalised twin of colourname, for the lines whose text opens with the colour. Both are indexed
// by WHITE = 0 and BLACK = 1.
constexpr char Colourname[2][6] = {"White", "Black"};
// Indexed by SHORTSIDE = 0 and LONGSIDE = 1, so the order must follow those constants.
constexpr char sidename[2][6] = {"short", "long"};
// The piece tables in the order checkposition searches them.
constexpr char keytablename[12][13] = {
    "White pawn",
    "White knight",
    "White bishop",
    "White rook",
    "White queen",
    "White king",
    "Black pawn",
    "Black knight",
    "Black bishop",
    "Black rook",
    "Black queen",
    "Black king",
};

// Splits a finding's 64-bit key with hi in the upper half, the same layout printkey builds:
// 0x0000000100000002 gives hi = 1, lo = 2.
HashKey keyof(uint64_t value) { return HashKey{uint32_t(value >> 32), uint32_t(value)}; }

// What a, b, c and d mean depends on the fault, as listed beside the Fault enum, so each case must
// read them in that sense. The switch has no default: a Fault added without a case here prints
// nothing.
void printline(MessageSink &sink, const Finding &f) {
    // The mask keeps the index inside the two-entry name tables whatever the byte holds; 3, for
    // example, reads as 1.
    const int c = f.colour & 1;
    // Narrowed for squares, types and counts, to match %u and %02X. Cases that carry a whole
    // 64-bit set or key read f.a and f.b instead, as these copies would lose the upper half.
    const unsigned a = unsigned(f.a), b = unsigned(f.b);
    switch (f.fault) {
    case Fault::OFFBOARDCELL:
        printout(sink, "At pos %02X outside board, found value %02X !\n", a, b);
        break;
    case Fault::RECORDPOS:
        printout(sink, "At pos %02X, found piece with pos %02X !\n", a, b);
        break;
    case Fault::RECORDTYPE:
        printout(sink, "At pos %02X, found type %u and piece with type %u !\n", a, b, f.c);
        break;
    case Fault::LISTHEAD:
        printout(sink, "First entry in %s piece list is NOT a king !\n", colourname[c]);
        break;
    case Fault::LISTLINKS:
        printout(sink, "prev and next does not match in %s piece list !\n", colourname[c]);
        break;
    case Fault::RECORDCELL:
        printout(sink, "%s piece number %u, type %u at %02X doesn't match %02X !\n", Colourname[c], a, b, f.c, f.d);
        break;
    case Fault::BADTYPE:
        printout(sink, "Illegal type %u of %s piece number %u !\n", a, colourname[c], b);
        break;
    case Fault::PAWNROW:
        printout(sink, "%s pawn on illegal row: %d, pos = %02X !\n", Colourname[c], int(a), b);
        break;
    case Fault::KINGCOUNT:
        printout(sink, "Illegal number of %s kings: %d !\n", colourname[c], int(a));
        break;
    case Fault::PAWNCOUNT:
        printout(sink, "Illegal number of %s pawns: %d !\n", colourname[c], int(a));
        break;
    case Fault::EXTRAPIECES:
        printout(sink, "Only %u %s pawns missing, but got %u extra %s pieces !\n", a, colourname[c], b, colourname[c]);
        break;
    case Fault::LISTCOUNT:
        printout(sink, "Found %u %s pieces on the board and %u in the piece list !\n", a, colourname[c], b);
        break;
    case Fault::OCCUPIEDSET:
        // The casts make the arguments match %llX on platforms where uint64_t is unsigned long.
        printout(sink, "%s squares set %016llX, board %016llX !\n", Colourname[c], (unsigned long long)f.a,
               (unsigned long long)f.b);
        break;
    case Fault::TYPESET:
        printout(sink, "%s type %d squares set %016llX, board %016llX !\n", Colourname[c], int(f.c), (unsigned long long)f.a,
               (unsigned long long)f.b);
        break;
    case Fault::CASTLEFLAG:
        printout(sink, "Inconsistent %s %s castling flag !\n", colourname[c], sidename[a & 1]);
        break;
    case Fault::EPSQUARE:
        printout(sink, "Inconsistent %s en passant pos = %02X !\n", colourname[c], a);
        break;
    case Fault::EPPAWN:
        printout(sink, "Missing %s en passant pawn at pos = %02X !\n", colourname[c], a);
        break;
    case Fault::COUNTERS:
        printout(sink, "Illegal value: omoves=%u, movenum=%u !\n", a, b);
        break;
    // The braces scope the two keys; without them the later case labels would jump past their
    // initialisation, which C++ rejects.
    case Fault::HASHVALUE: {
        const HashKey stored = keyof(f.a), correct = keyof(f.b);
        printout(sink, "Illegal hash value: %08lX %08lX", (unsigned long)stored.hi, (unsigned long)stored.lo);
        printout(sink, " , correct: %08lX %08lX", (unsigned long)correct.hi, (unsigned long)correct.lo);
        // The difference is an exclusive or, as keys are combined that way: if one table key was
        // left out or applied once too often, diff is exactly that key. Halves of 5 and 3 give 6.
        printout(sink, " , diff: %08lX %08lX !\n", (unsigned long)(stored.hi ^ correct.hi),
               (unsigned long)(stored.lo ^ correct.lo));
        break;
    }
    case Fault::HASHPIECE:
        printout(sink, "Error from %s move at pos %02X !\n", keytablename[a % 12], b);
        break;
    case Fault::HASHCASTLE:
        printout(sink, "Error from %s castling move at pos %02X !\n", Colourname[c], a);
        break;
    case Fault::HASHEP:
        printout(sink, "Error from En passant square move at pos %02X !\n", a);
        break;
    case Fault::HASHSIDE:
        printout(sink, "Error from Side to move move at pos 00 !\n");
        break;
    // Here a is the expected key and b the one found, the reverse of HASHVALUE, where a is the
    // stored key.
    case Fault::HASHCHANGED:
        printout(sink, "***** Hashing error ! Expected: ");
        printkey(keyof(f.a));
        printout(sink, ", Got: ");
        printkey(keyof(f.b));
        printout(sink, " !\n");
        break;
    }
}

}  // namespace

// The loop runs to count, not faults, because the two can differ either way: findings past
// MAXFINDINGS are counted but not kept, while a line naming the hash's single key adds no fault. A
// wrong hash traced to one key prints two lines and counts as one fault.
unsigned printfindings(MessageSink &sink, const CheckFindings &findings) {
    for (unsigned i = 0; i < findings.count; i++) printline(sink, findings.item[i]);
    return findings.faults;
}
