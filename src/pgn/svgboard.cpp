// The SVG board: White at the bottom, 40 units a square, the files and
// ranks written along the bottom and the left edge, and a disc in the
// colour of the side to move on the right, at that side's edge. Every
// style is an attribute, so the drawing looks the same outside the page.
#include "pgn/svgboard.h"

#include <cstdio>

namespace {

constexpr int SQUARE = 40;
constexpr int LEFT = 18;  // room for the rank digits
constexpr int TOP = 4;
constexpr int BOTTOM = 18;  // room for the file letters
constexpr int RIGHT = 26;   // room for the side-to-move disc
constexpr int BOARD = 8 * SQUARE;
constexpr int WIDTH = LEFT + BOARD + RIGHT;
constexpr int HEIGHT = TOP + BOARD + BOTTOM;

const char *const LIGHT = "#f0d9b5";
const char *const DARK = "#b58863";
const char *const MARKED = "#e8d44d";

// The solid glyph of each piece type, drawn filled in the piece's colour
// and outlined in black, so that both colours look alike whatever the
// font. The text presentation selector keeps the pawn out of emoji fonts.
const char *glyph(char letter) {
    switch (letter | 0x20) {
    case 'k': return "\u265A";
    case 'q': return "\u265B";
    case 'r': return "\u265C";
    case 'b': return "\u265D";
    case 'n': return "\u265E";
    case 'p': return "\u265F\uFE0E";
    default: return nullptr;
    }
}

// The 8 x 8 letters of a placement field, '.' for an empty square, by
// [rank][file] with rank 0 the first; a field that does not fit leaves
// the rest empty.
void readplacement(const std::string &fen, char cells[8][8]) {
    for (int r = 0; r < 8; r++)
        for (int f = 0; f < 8; f++) cells[r][f] = '.';
    int rank = 7, file = 0;
    for (char c : fen) {
        if (c == ' ') break;
        if (c == '/') {
            rank--;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else if (rank >= 0 && file < 8) {
            cells[rank][file++] = c;
        }
        if (rank < 0) break;
    }
}

// The square a name such as "e4" gives, or false.
bool squareat(const std::string &text, size_t at, int *file, int *rank) {
    if (text.size() < at + 2) return false;
    *file = text[at] - 'a';
    *rank = text[at + 1] - '1';
    return *file >= 0 && *file < 8 && *rank >= 0 && *rank < 8;
}

void appendf(std::string &out, const char *format, int a, int b, int c = 0, int d = 0) {
    char text[160];
    snprintf(text, sizeof text, format, a, b, c, d);
    out += text;
}

}  // namespace

void svgboard(std::string &out, const std::string &fen, const std::string &lastmove) {
    char cells[8][8];
    readplacement(fen, cells);
    const size_t side = fen.find(' ');
    const bool black = side != std::string::npos && side + 1 < fen.size() && fen[side + 1] == 'b';
    int marked[2][2];
    const bool hasmove = squareat(lastmove, 0, &marked[0][0], &marked[0][1]) &&
                         squareat(lastmove, 2, &marked[1][0], &marked[1][1]);

    appendf(out,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"board\" width=\"%d\" height=\"%d\" "
            "viewBox=\"0 0 %d %d\" role=\"img\">",
            WIDTH, HEIGHT, WIDTH, HEIGHT);
    out += black ? "<title>Black to move</title>" : "<title>White to move</title>";
    for (int rank = 0; rank < 8; rank++) {
        for (int file = 0; file < 8; file++) {
            bool mark = false;
            for (int k = 0; hasmove && k < 2; k++) mark = mark || (marked[k][0] == file && marked[k][1] == rank);
            appendf(out, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"", LEFT + file * SQUARE,
                    TOP + (7 - rank) * SQUARE, SQUARE, SQUARE);
            out += mark ? MARKED : (rank + file) % 2 == 0 ? DARK
                                                          : LIGHT;
            out += "\"/>";
        }
    }
    out +=
        "<g font-family=\"DejaVu Sans, Noto Sans Symbols2, Segoe UI Symbol, sans-serif\" font-size=\"34\" "
        "text-anchor=\"middle\" dominant-baseline=\"central\">";
    for (int rank = 0; rank < 8; rank++) {
        for (int file = 0; file < 8; file++) {
            const char *g = glyph(cells[rank][file]);
            if (g == nullptr) continue;
            const bool white = cells[rank][file] >= 'A' && cells[rank][file] <= 'Z';
            appendf(out, "<text x=\"%d\" y=\"%d\" ", LEFT + file * SQUARE + SQUARE / 2,
                    TOP + (7 - rank) * SQUARE + SQUARE / 2 + 1);
            out += white ? "fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"1.2\">"
                         : "fill=\"#000000\" stroke=\"#000000\" stroke-width=\"0.6\">";
            out += g;
            out += "</text>";
        }
    }
    out += "</g><g font-family=\"sans-serif\" font-size=\"11\" fill=\"#555555\" text-anchor=\"middle\">";
    for (int k = 0; k < 8; k++) {
        appendf(out, "<text x=\"%d\" y=\"%d\">%c</text>", LEFT + k * SQUARE + SQUARE / 2, TOP + BOARD + 13, 'a' + k);
        appendf(out, "<text x=\"%d\" y=\"%d\">%c</text>", LEFT / 2, TOP + (7 - k) * SQUARE + SQUARE / 2 + 4, '1' + k);
    }
    out += "</g>";
    appendf(out, "<circle cx=\"%d\" cy=\"%d\" r=\"8\" stroke=\"#000000\" stroke-width=\"1.5\" ",
            LEFT + BOARD + RIGHT / 2, black ? TOP + 10 : TOP + BOARD - 10);
    out += black ? "fill=\"#000000\"/>" : "fill=\"#ffffff\"/>";
    out += "</svg>";
}
