// Playing a move, or a line of moves, by the text movetext gives it.
#include "support/playtext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "moves/moves.h"
#include "support/testpos.h"

namespace {

// Drops the check, mate and stalemate marks and the illegal-move mark.
void stripmarks(char *text) {
    size_t n = std::strlen(text);
    while (n > 0 && std::strchr("+#=@", text[n - 1]) != nullptr) text[--n] = '\0';
}

}  // namespace

int playtext(const char *text) {
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "%s", text);
    stripmarks(wanted);
    const MoveList list = movesof();
    for (unsigned i = 0; i < list.moves; i++) {
        char buffer[MOVETEXTSIZE];
        movetext(position, list, i, buffer, 0);
        stripmarks(buffer);
        if (std::strcmp(buffer, wanted) == 0 && playmove(position, list, i) == 0) return 0;
    }
    ADD_FAILURE() << "no legal move " << text;
    return 1;
}

int playline(const char *moves) {
    char word[16];
    const char *p = moves;
    while (*p != '\0') {
        while (*p == ' ') p++;
        size_t n = std::strcspn(p, " ");
        if (n == 0) break;
        if (n >= sizeof word) {
            ADD_FAILURE() << "move text too long in " << moves;
            return 1;
        }
        std::memcpy(word, p, n);
        word[n] = '\0';
        if (playtext(word) != 0) return 1;
        p += n;
    }
    return 0;
}
