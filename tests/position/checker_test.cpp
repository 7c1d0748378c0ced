// Each fault the checker knows, provoked by a corrupted or impossible
// position; the whole report and the count are compared.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "report/report.h"
#include "support/testpos.h"

namespace {

// The start position with its own piece numbering (king 0, queen 1, ...).
const char *const START = nullptr;

// One row of the fault table. The functions take no arguments and capture nothing, so they work on
// the shared position.
struct CheckerCase {
    const char *name;
    const char *fen;    // START or a record
    void (*corrupt)();  // applied after set-up; the key and the sets of squares are then recomputed
    const char *report;
    // Compared with the checker's own count, not derived from the report, since a fault may take
    // more than one line, as a wrong hash does.
    unsigned faults;
};

// For rows whose record alone makes the fault, or has none; the test calls corrupt without a null
// check.
void nothing() {}

// A square has its file in the high nibble and its rank, from 0, in the low one: 0x41 is e2, 0x07
// is a8. A cell has the piece number in the high nibble, then 8 for Black, then the type in the
// low three bits: 0x13 is white piece 1 of type 3. A new row must list its messages in the order
// the checker finds them.
const CheckerCase checkercases[] = {
    {"sound_start", START, nothing, "", 0},
    {"sound_ep_and_promoted_rook", "rrr1k3/ppp1ppp1/8/3pP3/8/8/8/4K3 w - d6 0 1", nothing, "", 0},
    {"offboard_cell", START, [] { position.board[0x08] = 0x00; }, "At pos 08 outside board, found value 00 !\n", 1},
    {"record_pos_differs", START, [] { position.pieces[WHITE][12].pos = 0x44; },
     "At pos 41, found piece with pos 44 !\n"
     "White piece number 12, type 6 at 44 doesn't match 00 !\n",
     2},
    {"cell_type_differs", START, [] { position.board[0x30] = 0x13; },
     "At pos 30, found type 3 and piece with type 2 !\n"
     "White piece number 1, type 2 at 30 doesn't match 13 !\n",
     2},
    {"king_not_first", START,
     [] {
         // Takes the king out of the list but leaves his cell and record. The cells still give 16
         // pieces, while the list gives 15 and no king, so one change shows as three faults.
         unlinkpiece(position, &position.pieces[WHITE][0], WHITE);
     },
     "First entry in white piece list is NOT a king !\n"
     "Illegal number of white kings: 0 !\n"
     "Found 16 white pieces on the board and 15 in the piece list !\n",
     3},
    {"broken_prev_link", START, [] { position.pieces[WHITE][2].prev = NOPIECE; },
     "prev and next does not match in white piece list !\n", 1},
    {"illegal_type", START,
     [] {
         // Record and cell get the same type, 0x1F being black piece 1 of type 7, so they agree
         // with each other and just the type itself is reported.
         position.pieces[BLACK][1].type = 7;
         position.board[0x37] = 0x1F;
     },
     "Illegal type 7 of black piece number 1 !\n", 1},
    {"white_pawn_on_rank_8", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1", nothing, "White pawn on illegal row: 8, pos = 07 !\n", 1},
    {"black_pawn_on_rank_1", "4k3/8/8/8/8/8/8/p3K3 w - - 0 1", nothing, "Black pawn on illegal row: 1, pos = 00 !\n", 1},
    // Off-board squares 0x48 and 0x4F share their low three bits with ranks
    // 1 and 8; the row test reads the whole rank nibble.
    {"pawn_pos_off_board", START,
     [] {
         // Neither pawn may bring a message about its row. The cells are reported by square, 31
         // before 41, and then the records in list order, where piece 12 comes before piece 11.
         position.pieces[WHITE][12].pos = 0x48;
         position.pieces[WHITE][11].pos = 0x3F;
     },
     "At pos 31, found piece with pos 3F !\n"
     "At pos 41, found piece with pos 48 !\n"
     "White piece number 12, type 6 at 48 doesn't match FF !\n"
     "White piece number 11, type 6 at 3F doesn't match FF !\n",
     4},
    {"two_white_kings", "4k3/8/8/8/8/8/8/3KK3 w - - 0 1", nothing, "Illegal number of white kings: 2 !\n", 1},
    {"no_black_king", "8/8/8/8/8/8/8/4K3 w - - 0 1", nothing, "Illegal number of black kings: 0 !\n", 1},
    {"nine_white_pawns", "4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", nothing, "Illegal number of white pawns: 9 !\n", 1},
    {"three_white_queens", "4k3/8/8/8/8/8/PPPPPPPP/QQQ1K3 w - - 0 1", nothing,
     "Only 0 white pawns missing, but got 2 extra white pieces !\n", 1},
    {"three_black_rooks", "rrr1k3/pppppppp/8/8/8/8/8/4K3 w - - 0 1", nothing,
     "Only 0 black pawns missing, but got 1 extra black pieces !\n", 1},
    {"board_piece_not_listed", START, [] { position.board[0x44] = 0x86; },
     "At pos 44, found piece with pos 01 !\n"
     "Found 17 white pieces on the board and 16 in the piece list !\n",
     2},
    {"empty_white_list", START, [] { position.list[WHITE] = NOPIECE; },
     "Illegal number of white kings: 0 !\n"
     "Found 16 white pieces on the board and 0 in the piece list !\n",
     2},
    {"all_castling_flags_without_rooks", "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", nothing,
     "Inconsistent white short castling flag !\n"
     "Inconsistent white long castling flag !\n"
     "Inconsistent black short castling flag !\n"
     "Inconsistent black long castling flag !\n",
     4},
    {"short_flag_king_off_home", "4k3/8/8/8/8/8/8/5K1R w K - 0 1", nothing,
     "Inconsistent white short castling flag !\n", 1},
    {"short_flag_enemy_rook_in_corner", "4k3/8/8/8/8/8/8/4K2r w K - 0 1", nothing,
     "Inconsistent white short castling flag !\n", 1},
    {"white_ep_without_pawn", "4k3/8/8/8/8/8/8/4K3 b - e3 0 1", nothing,
     "Missing white en passant pawn at pos = 43 !\n", 1},
    {"white_ep_on_wrong_rank", "4k3/8/8/8/4P3/8/8/4K3 b - e4 0 1", nothing,
     "Inconsistent white en passant pos = 43 !\n"
     "Missing white en passant pawn at pos = 44 !\n",
     2},
    {"black_ep_beyond_board", START, [] { position.enpassant = 0xF5; },
     "Inconsistent black en passant pos = F5 !\n"
     "Missing black en passant pawn at pos = F4 !\n",
     2},
    {"white_ep_neighbour_beyond_cells", "4k3/8/8/8/8/8/8/4K3 b - - 0 1", [] { position.enpassant = 0x7F; },
     "Inconsistent white en passant pos = 7F !\n"
     "Missing white en passant pawn at pos = 80 !\n",
     2},
    {"counters_over_limits", START,
     [] {
         // Both counters are one past their limit, yet they share one message and count as one
         // fault.
         position.omoves = 1025;
         position.movenum = 1001;
     },
     "Illegal value: omoves=1025, movenum=1001 !\n", 1},
    {"counters_at_limits", START,
     [] {
         // The limits themselves are still accepted; together with the row above this fixes both
         // borders.
         position.omoves = 1024;
         position.movenum = 1000;
     },
     "", 0},
};

class CheckerTable : public testing::TestWithParam<CheckerCase> {};

TEST_P(CheckerTable, ReportsEachFaultInOrder) {
    const CheckerCase &c = GetParam();
    // Set-up output is thrown away: trysetfen reports an impossible position itself, and that text
    // would otherwise mix with the report under test. Its result is not looked at, because many
    // rows are meant to be refused.
    capture([&] { c.fen == START ? startposition(position) : trysetfen(c.fen); });
    c.corrupt();
    // Recomputed after the corruption, so that a stale key or stale sets do not add faults of
    // their own to the one the row is about.
    position.hash = fullhash(position);
    rebuildsets(position);
    unsigned faults = 0;
    const std::string report = capturestdout([&] { faults = printfindings(testsink(), checkposition(position)); });
    EXPECT_EQ(report, c.report);
    EXPECT_EQ(faults, c.faults);
}

// The row's name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, CheckerTable, testing::ValuesIn(checkercases),
                         [](const testing::TestParamInfo<CheckerCase> &info) { return std::string(info.param.name); });

TEST(Checker, FailedSetupReportsOnStdout) {
    // A refused set-up returns 1 and gives the same text as the table's two_white_kings row.
    Captured out = capture([] { EXPECT_EQ(trysetfen("4k3/8/8/8/8/8/8/3KK3 w - - 0 1"), 1); });
    EXPECT_EQ(out.out, "Illegal number of white kings: 2 !\n");
    EXPECT_EQ(out.err, "");
}

// The sets beside the board are checked square by square against the cells:
// a piece the sets lost, and one they gained.
TEST(Checker, SetsThatDifferFromTheBoardAreNamed) {
    ASSERT_EQ(startposition(position), 0);
    // A square's bit is rank * 8 + file, both from 0. XOR clears b8, bit 57, and sets c6, bit 42,
    // which turns 42... into 40000400... in the message below.
    position.pieceset[BLACK][KNIGHT] ^= squarebit(0x17) | squarebit(0x25);  // b8 lost, c6 gained
    // This is e5, bit 36, added to White's overall set and to no piece type, so just the colour's
    // line reports it.
    position.occupied[WHITE] ^= squarebit(0x44);
    unsigned faults = 0;
    const std::string report = capturestdout([&] { faults = printfindings(testsink(), checkposition(position)); });
    EXPECT_EQ(report,
              "White squares set 000000100000FFFF, board 000000000000FFFF !\n"
              "Black type 5 squares set 4000040000000000, board 4200000000000000 !\n");
    EXPECT_EQ(faults, 2u);
    // Rebuilding from the cells must clear both faults, which shows that the board itself was left
    // alone.
    rebuildsets(position);
    EXPECT_EQ(capturestdout([] { printfindings(testsink(), checkposition(position)); }), "");
}

// The format must take exactly two unsigned long values, high half first; the casts make the
// arguments fit %lX whatever type the halves have.
std::string keytext(const char *format, HashKey k) {
    char text[64];
    std::snprintf(text, sizeof text, format, (unsigned long)k.hi, (unsigned long)k.lo);
    return text;
}

TEST(Checker, HashFaultNamesTheSingleKey) {
    ASSERT_EQ(startposition(position), 0);
    // Each row is one key and the line that must name it. For castling the pos is the index of the
    // side, 00 or 01, not a square.
    const struct {
        const HashKey *key;
        const char *line;
    } cases[] = {
        {&zobrist.side, "Error from Side to move move at pos 00 !\n"},
        {&zobrist.piece[WHITE][PAWN][0x41], "Error from White pawn move at pos 41 !\n"},
        {&zobrist.piece[BLACK][KING][0x47], "Error from Black king move at pos 47 !\n"},
        {&zobrist.castle[BLACK][LONGSIDE], "Error from Black castling move at pos 01 !\n"},
        {&zobrist.castle[WHITE][SHORTSIDE], "Error from White castling move at pos 00 !\n"},
        {&zobrist.ep[0x55], "Error from En passant square move at pos 55 !\n"},
    };
    const HashKey correct = position.hash;
    for (const auto &c : cases) {
        HashKey stored = correct;
        // XOR with one key makes the difference between stored and correct exactly that key, which
        // is how the checker can name it and why the expected diff is the key itself.
        xorkey(stored, *c.key);
        position.hash = stored;
        unsigned faults = 0;
        const std::string report = capturestdout([&] { faults = printfindings(testsink(), checkposition(position)); });
        const std::string expected = keytext("Illegal hash value: %08lX %08lX", stored) +
                                     keytext(" , correct: %08lX %08lX", correct) +
                                     keytext(" , diff: %08lX %08lX !\n", *c.key) + c.line;
        EXPECT_EQ(report, expected);
        // The values and the key's name are two lines but one fault.
        EXPECT_EQ(faults, 1u);
    }
    // The position is shared, so the right key is put back.
    position.hash = correct;
}

// The findings are data: kind and values in the order found, the text left
// to the caller; past the capacity they are counted, not kept.
TEST(Checker, FindingsAreRecordsUpToTheirCapacity) {
    ASSERT_EQ(startposition(position), 0);
    const HashKey correct = position.hash;
    xorkey(position.hash, zobrist.side);
    const CheckFindings f = checkposition(position);
    EXPECT_EQ(f.faults, 1u);
    // The wrong value and the key that explains it are separate records, though they count as one
    // fault.
    ASSERT_EQ(f.count, 2u);
    EXPECT_EQ(f.item[0].fault, Fault::HASHVALUE);
    // The key is packed into one 64-bit value with the high half on top.
    EXPECT_EQ(f.item[0].b, uint64_t(correct.hi) << 32 | correct.lo);
    EXPECT_EQ(f.item[1].fault, Fault::HASHSIDE);
    // hashcheck compares with a key the caller kept from before, and has its own kind of finding
    // for a difference.
    EXPECT_EQ(hashcheck(position, correct).item[0].fault, Fault::HASHCHANGED);
    position.hash = correct;
    EXPECT_EQ(hashcheck(position, correct).count, 0u);

    // Half of the cells lie off the board, and each one emptied is a fault of its own, enough to
    // fill the list of findings.
    for (int s = 0; s < BOARDSIZE; s++)
        if (!onboard(s)) position.board[s] = EMPTY;
    const CheckFindings many = checkposition(position);
    EXPECT_EQ(many.faults, unsigned(BOARDSIZE / 2));
    // The count of records stops at the capacity while faults goes on, so the true number is not
    // lost.
    EXPECT_EQ(many.count, MAXFINDINGS);
    EXPECT_EQ(many.item[MAXFINDINGS - 1].fault, Fault::OFFBOARDCELL);
    // Puts the border cells back; the check after it shows that the position is sound again.
    for (int s = 0; s < BOARDSIZE; s++)
        if (!onboard(s)) position.board[s] = OFFBOARD;
    EXPECT_EQ(checkposition(position).faults, 0u);
}

}  // namespace
