// The hash editor: the working value after each line, its messages, its line
// reading, and the position's own key left alone; the i display of the
// mate table's bucket, on keys set by hand in a fresh table.
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "frontend/countcommands.h"
#include "frontend/filecommands.h"
#include "frontend/hasheditor.h"
#include "frontend/searchcommands.h"
#include "moves/moves.h"
#include "position/position.h"
#include "search/transtable.h"
#include "support/testpos.h"
#include "testsession.h"

namespace {

constexpr const char *START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char *INTRO =
    "Modify current hash value by typing a move: e2e4 etc., by typing side\n"
    "to move: W or B, by typing en en passant target square Ee3 or by typing\n"
    "castling status: CKQkq, change value of square: Se4E(PKQ..), exit=q or quit\n";

std::string prompt(HashKey k) {
    char buf[64];
    snprintf(buf, sizeof buf, "Hash = %08lX %08lX   ", (unsigned long)k.hi, (unsigned long)k.lo);
    return buf;
}

HashKey operator^(HashKey a, HashKey b) {
    xorkey(a, b);
    return a;
}

// Runs the editor on the start position with the given standard input and
// returns what it printed; the position's key must come out unchanged.
class HashEditorTest : public testing::Test {
protected:
    void SetUp() override {
        savedstdin = dup(0);
        setfen(START);
        start = position.hash;
    }
    void TearDown() override {
        dup2(savedstdin, 0);
        close(savedstdin);
        clearerr(stdin);
    }
    static void feed(const std::string &input) {
        FILE *f = tmpfile();
        ASSERT_NE(nullptr, f);
        fwrite(input.data(), 1, input.size(), f);
        fflush(f);
        rewind(f);
        dup2(fileno(f), 0);
        fclose(f);  // fd 0 keeps the file open
        clearerr(stdin);
    }
    std::string run(const std::string &input) {
        feed(input);
        std::string out = capturestdout([] { hasheditor(position); });
        EXPECT_EQ(start, position.hash);
        return out;
    }
    int savedstdin = -1;
    HashKey start{};
};

TEST_F(HashEditorTest, SideKeyTwiceGivesBackTheStart) {
    HashKey side = start ^ zobrist.side;
    EXPECT_EQ(std::string(INTRO) + prompt(start) + prompt(side) + prompt(start) + prompt(side),
              run("W\nW\nB\nquit\n"));
}

TEST_F(HashEditorTest, CastlingLettersRemoveTheRights) {
    setfen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1");
    HashKey nocastling = position.hash;
    setfen(START);
    HashKey white = start ^ zobrist.castle[WHITE][SHORTSIDE] ^ zobrist.castle[WHITE][LONGSIDE];
    // A lone C does nothing; other letters are skipped.
    EXPECT_EQ(std::string(INTRO) + prompt(start) + prompt(start) + prompt(white) + prompt(nocastling),
              run("C\nCK-Q\nCkxq\nq\n"));
}

// The piece keys of the origin and the target and the side key turn the key
// into that of the position after a quiet move.
TEST_F(HashEditorTest, PieceKeysMakeAMove) {
    std::string out = run("Se2P\nSe4P\nW\nSe4E\nSe4X\nS\nq\n");
    setfen(START);
    int i = -1;
    for (unsigned j = 0; j < movesof().moves; j++)
        if (moveto(movesof().move[j]) == 0x43) i = int(j);
    ASSERT_GE(i, 0);
    ASSERT_EQ(0, makemove(position, movesof().move[i]));
    HashKey aftere4 = position.hash;
    unmakemove(position);
    HashKey e2out = start ^ zobrist.piece[WHITE][PAWN][0x41];
    HashKey e4in = e2out ^ zobrist.piece[WHITE][PAWN][0x43];
    EXPECT_EQ(aftere4, e4in ^ zobrist.side);
    EXPECT_EQ(std::string(INTRO) + prompt(start) + prompt(e2out) + prompt(e4in) + prompt(aftere4) +
                  "Not implemented, use store of current piece !\n" + prompt(aftere4) +
                  prompt(aftere4) + "Not define or implemented: S !\n" + prompt(aftere4),
              out);
}

TEST_F(HashEditorTest, EnPassantSquare) {
    HashKey e3 = start ^ zobrist.ep[0x42];
    EXPECT_EQ(std::string(INTRO) + prompt(start) + "Added EP square = 42\n" + prompt(e3), run("Ee3\nq\n"));
}

// Lines that name no command or no board square change nothing.
TEST_F(HashEditorTest, UndefinedLines) {
    std::string expected = INTRO;
    const char *lines[] = {"", "e2e4", "Q", "Ei3", "Ee9", "E", "Ee", "Sz1K", "Se0P"};
    std::string input;
    for (const char *l : lines) {
        expected += prompt(start) + "Not define or implemented: " + l + " !\n";
        input += std::string(l) + "\n";
    }
    EXPECT_EQ(expected + prompt(start), run(input + "q\n"));
}

// A carriage return and line feed end one line; a line longer than the
// buffer is kept to 127 characters and its excess is not read as more lines.
TEST_F(HashEditorTest, LineEndsAndLongLines) {
    std::string longline = "Z" + std::string(300, 'W');
    std::string out = run("W\r\nW\r" + longline + "\nW" + std::string(200, 'x') + "\nq\n");
    HashKey side = start ^ zobrist.side;
    EXPECT_EQ(std::string(INTRO) + prompt(start) + prompt(side) + prompt(start) +
                  "Not define or implemented: " + longline.substr(0, 127) + " !\n" + prompt(start) +
                  prompt(side),
              out);
}

// A last line without its line feed still counts; then the end of input
// ends the program as q does in the command loop.
TEST_F(HashEditorTest, EndOfInputEndsTheProgram) {
    std::string outfile = testing::TempDir() + "hasheditor_eof.out";
    feed("W");
    EXPECT_EXIT(
        {
            if (freopen(outfile.c_str(), "w", stdout) == nullptr) _exit(2);
            hasheditor(position);
        },
        testing::ExitedWithCode(0), "");
    FILE *f = fopen(outfile.c_str(), "r");
    ASSERT_NE(nullptr, f);
    std::string out;
    for (int c; (c = fgetc(f)) != EOF;) out += char(c);
    fclose(f);
    remove(outfile.c_str());
    EXPECT_EQ(std::string(INTRO) + prompt(start) + prompt(start ^ zobrist.side) + "\n", out);
}

constexpr uint32_t BUCKET = 0x2A5C3;

HashKey bucketkey(uint32_t check, uint32_t hi) { return HashKey{hi, (check << 19) | BUCKET}; }

TEST(HashInfo, ShowsTheBucketUpToTheFirstEmptySlot) {
    TranspositionTable table;
    TableCounts counts{};
    const auto probe = [&](HashKey key) {
        uint32_t found = 0;
        return hashprobe(table, counts, key, &found);
    };
    const auto store = [&](HashKey key, int res, uint32_t ply) { hashstore(table, probe(key), key, res, ply); };
    store(bucketkey(0x1ABC, 0xDEADBEEF), 1, 3);
    store(bucketkey(0x0001, 0x00000002), 3, 127);
    const HashKey path = bucketkey(0x0003, 0x0000000A);
    hashfix(table, probe(path), path);

    const HashKey saved = position.hash;
    position.hash = bucketkey(0x0001, 0x00000002);
    const std::string out = capturestdout([&] { hashinfo(position, table); });
    position.hash = saved;
    EXPECT_EQ(out,
              "Agepos=0, Agemask=F, Respos=4, Resmask=30\n"
              "Fixpos=6, Fixmask=40, Plypos=7, Plymask=3F80\n"
              "Current hash = 00000002000AA5C3\n"
              " 1   DEADBEEFD5E2A5C3: Res=1, Fixed=0, Ply=3, Age=2\n"
              " 2 * 00000002000AA5C3: Res=3, Fixed=0, Ply=127, Age=1\n"
              " 3   0000000A001AA5C3: Res=0, Fixed=1, Ply=0, Age=0\n");
}

}  // namespace
