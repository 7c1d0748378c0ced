// The SVG board: each piece on its square with White at the bottom, the
// last move's two squares marked, and the side to move's disc at its edge.
#include <gtest/gtest.h>

#include <string>

#include "pgn/svgboard.h"

namespace {

size_t count(const std::string &text, const std::string &what) {
    size_t found = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) found++;
    return found;
}

TEST(SvgBoard, PiecesMarksAndSideToMove) {
    std::string svg;
    svgboard(svg, "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", "e2e4");
    // A square is 40 units from (18, 4) at a8; a glyph stands at its centre.
    EXPECT_NE(svg.find("<text x=\"198\" y=\"305\" fill=\"#ffffff\""), std::string::npos);  // K e1
    EXPECT_NE(svg.find("<text x=\"198\" y=\"185\" fill=\"#ffffff\""), std::string::npos);  // P e4
    EXPECT_NE(svg.find("<text x=\"198\" y=\"25\" fill=\"#000000\""), std::string::npos);   // k e8
    EXPECT_EQ(count(svg, "stroke-width=\"1.2\">"), 2u);                                    // the white pieces
    EXPECT_EQ(count(svg, "stroke-width=\"0.6\">"), 1u);                                    // the black one
    EXPECT_EQ(count(svg, "fill=\"#e8d44d\""), 2u);
    EXPECT_NE(svg.find("<rect x=\"178\" y=\"244\" width=\"40\" height=\"40\" fill=\"#e8d44d\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"178\" y=\"164\" width=\"40\" height=\"40\" fill=\"#e8d44d\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<title>Black to move</title>"), std::string::npos);
    EXPECT_NE(svg.find("cy=\"14\" r=\"8\" stroke=\"#000000\" stroke-width=\"1.5\" fill=\"#000000\"/>"),
              std::string::npos);

    // No last move, White to move, and a placement cut short draws what it has.
    std::string start;
    svgboard(start, "rnbqkbnr/pppppppp w", "");
    EXPECT_EQ(count(start, "fill=\"#e8d44d\""), 0u);
    EXPECT_EQ(count(start, "stroke-width=\"0.6\">"), 16u);
    EXPECT_EQ(count(start, "stroke-width=\"1.2\">"), 0u);
    EXPECT_NE(start.find("<title>White to move</title>"), std::string::npos);
}

}  // namespace
