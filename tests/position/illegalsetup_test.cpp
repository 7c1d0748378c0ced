// A set-up whose side not to move is in check is refused: its move list
// would hold captures of the king.
#include <gtest/gtest.h>

#include "support/testpos.h"

namespace {

TEST(IllegalSetup, SideNotToMoveInCheckIsRefused) {
    std::string out = capture([] { EXPECT_EQ(trysetfen("7k/8/5Q2/8/8/8/8/K7 w - - 0 1"), 1); }).out;
    EXPECT_EQ(out, "Illegal position: the side not to move is in check !\n");
    // The same placement with the checked side to move is fine.
    EXPECT_EQ(trysetfen("7k/8/5Q2/8/8/8/8/K7 b - - 0 1"), 0);
}

}  // namespace
