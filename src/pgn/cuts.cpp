// The line count of a stretch, 64 bytes a step where the machine has SSE2,
// and the search for the next proposed cut, a line at a time.
#include "pgn/cuts.h"

#include <bit>

#include "pgn/lexis.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// A line whose tag has not shown within this many bytes is taken as no tag.
constexpr size_t HEADLIMIT = 256;

// What the search needs of a line's head.
struct LineHead {
    bool tag;      // it begins with a tag
    bool bracket;  // its first visible character is '['
    bool text;     // the reader does not skip it
    size_t bom;    // the bytes of a byte-order mark before it, which the reader passes over
};

// Looks at the head of the line that starts at p (n bytes there): 1 when
// decided, 0 when its bytes ran out first and more may come.
int classify(RingSpan p, size_t n, bool final, LineHead *h) {
    *h = LineHead{false, false, false, 0};
    if (n > 0 && p[0] == '\xEF') {
        if (n < BOMSIZE && !final) return 0;
        if (isbom(p, n)) {
            h->bom = BOMSIZE;
            p = p + BOMSIZE;
            n -= BOMSIZE;
        }
    }
    const bool capped = n >= HEADLIMIT;
    const size_t limit = capped ? HEADLIMIT : n;
    // 1: the line ends at i (or counts as ended there); 0: a byte of the
    // line is at i; -1: undecided.
    auto ended = [&](size_t i) -> int {
        if (i >= limit) return capped || final ? 1 : -1;
        return islineend(p[i]) ? 1 : 0;
    };
    int e = ended(0);
    if (e != 0) return e > 0;
    if (p[0] == ESCAPEMARK) return 1;  // an escape line, skipped like a blank one
    size_t i = 0;
    while ((e = ended(i)) == 0 && isgap(p[i])) i++;
    if (e != 0) return e > 0;
    if (p[i] != '[') {
        while ((e = ended(i)) == 0 && blankchar(p[i])) i++;
        if (e < 0) return 0;
        h->text = e == 0;
        return 1;
    }
    h->text = h->bracket = true;
    const TagHead t = taghead(p + i, limit - i);
    if (t == TagHead::OPEN) return capped || final;
    h->tag = t == TagHead::TAG;
    return 1;
}

}  // namespace

// lexis.h's line-end rule (lineendgoeson) counted 64 bytes at a time: a CR
// or an LF starts a line end unless a CR stands before it, the one byte a
// line end goes on after. The bytes left over take the rule byte by byte.
uint64_t countlineends(const char *bytes, size_t n) {
    uint64_t count = 0;
    size_t i = 0;
#ifdef __SSE2__
    uint64_t carry = 0;  // the byte before the block was a CR
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 64 <= n; i += 64) {
        uint64_t crs = 0, ends = 0;
        for (int k = 0; k < 4; k++) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i + 16 * k));
            const uint64_t c = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
            const uint64_t l = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
            crs |= c << (16 * k);
            ends |= (c | l) << (16 * k);
        }
        count += uint64_t(std::popcount(ends & ~((crs << 1) | carry)));
        carry = crs >> 63;
    }
#endif
    for (; i < n; i++)
        if (islineend(bytes[i]) && !(i > 0 && lineendgoeson(bytes[i - 1], bytes[i]))) count++;
    return count;
}

void cutsearchstart(CutSearch *s, uint64_t from, int linestart) {
    *s = CutSearch{from, from, linestart ? CUT_LINESTART : CUT_UNSEEN, 0, 0, 0};
}

int findcut(CutSearch *s, RingSpan window, uint64_t begin, uint64_t end, bool final, Cut *cut) {
    auto at = [&](uint64_t offset) { return window[offset - begin]; };
    for (;;) {
        if (s->pos >= end) return 0;
        if (s->state == CUT_LINESTART) {
            LineHead h;
            if (!classify(window + (s->pos - begin), size_t(end - s->pos), final, &h)) return 0;
            s->candidate = h.tag && s->known && !s->bracket;
            if (h.text) {
                s->known = 1;
                s->bracket = h.bracket;
            }
            s->linestart = s->pos + h.bom;
            s->state = CUT_INLINE;
        }
        // The line's end: a run of CRs with an optional LF, or an LF.
        uint64_t q = s->pos;
        while (q < end && !islineend(at(q))) q++;
        if (q == end) {
            s->pos = end;
            return 0;
        }
        bool runout;
        const uint64_t next = begin + lineendstop(window, size_t(q - begin), size_t(end - begin), &runout);
        if (runout && !final) {
            s->pos = q;
            return 0;
        }
        if (s->candidate) {
            if (next < end) {
                cut->start = s->linestart;
                cut->need = next + 1;
                s->pos = next;
                s->state = CUT_LINESTART;
                s->candidate = 0;
                return 1;
            }
            if (!final) {
                s->pos = q;
                return 0;
            }
        }
        s->pos = next;
        s->state = CUT_LINESTART;
        s->candidate = 0;
    }
}
