// The histogram chart. Plies run along the bottom from 0 to the longest
// game; a bar stands for one ply count, or for a few neighbouring ones when
// a bar a ply would be too thin to see. Bars are as high as their count
// against the highest; each holds a title with its plies and its games.
#include "pgn/svgchart.h"

#include <cstdio>

namespace {

constexpr int WIDTH = 760, HEIGHT = 230;
constexpr int LEFT = 56, RIGHT = 12, TOP = 12, BOTTOM = 34;
constexpr int PLOTW = WIDTH - LEFT - RIGHT, PLOTH = HEIGHT - TOP - BOTTOM;
constexpr int MAXBARS = 250;  // about three units a bar at the least

void appendf(std::string &out, const char *format, double a, double b, double c = 0, double d = 0) {
    char text[200];
    snprintf(text, sizeof text, format, a, b, c, d);
    out += text;
}

void appendcount(std::string &out, uint64_t value) { out += std::to_string(value); }

// A step between labelled plies that gives at most ten labels.
int tickstep(int plies) {
    static const int STEPS[] = {1, 2, 5, 10, 20, 50, 100, 200, 500};
    for (int step : STEPS)
        if (plies / step <= 10) return step;
    return 1000;
}

}  // namespace

void svghistogram(std::string &out, const uint64_t *counts, int size) {
    int last = -1;
    for (int k = 0; k < size; k++)
        if (counts[k] != 0) last = k;
    appendf(out,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"histogram\" width=\"%.0f\" height=\"%.0f\" "
            "viewBox=\"0 0 %.0f %.0f\" role=\"img\">",
            WIDTH, HEIGHT, WIDTH, HEIGHT);
    out += "<title>Games by number of plies</title>";
    out += "<g font-family=\"sans-serif\" font-size=\"11\" fill=\"#333333\">";
    if (last < 0) {
        appendf(out, "<text x=\"%.0f\" y=\"%.0f\">no games</text></g></svg>", LEFT, TOP + PLOTH / 2);
        return;
    }
    const int plies = last + 1;
    const int per = (plies + MAXBARS - 1) / MAXBARS;  // plies a bar
    const int bars = (plies + per - 1) / per;
    const double barw = double(PLOTW) / bars;
    uint64_t highest = 0;
    for (int b = 0; b < bars; b++) {
        uint64_t sum = 0;
        for (int k = b * per; k < (b + 1) * per && k < plies; k++) sum += counts[k];
        if (sum > highest) highest = sum;
    }

    // The axes: counts at the foot, the middle and the top; plies below.
    appendf(out, "<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"#333333\"/>", LEFT, TOP + PLOTH,
            LEFT + PLOTW, TOP + PLOTH);
    appendf(out, "<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"#333333\"/>", LEFT, TOP, LEFT,
            TOP + PLOTH);
    const uint64_t marks[3] = {0, highest / 2, highest};
    for (int k = 0; k < 3; k++) {
        const double y = TOP + PLOTH - (highest == 0 ? 0 : double(marks[k]) * PLOTH / double(highest));
        appendf(out, "<text x=\"%.0f\" y=\"%.1f\" text-anchor=\"end\">", LEFT - 6, y + 4);
        appendcount(out, marks[k]);
        out += "</text>";
    }
    const int step = tickstep(plies);
    for (int p = 0; p < plies; p += step) {
        const double x = LEFT + (p / per) * barw + barw / 2;
        appendf(out, "<line x1=\"%.1f\" y1=\"%.0f\" x2=\"%.1f\" y2=\"%.0f\" stroke=\"#333333\"/>", x, TOP + PLOTH, x,
                TOP + PLOTH + 4);
        appendf(out, "<text x=\"%.1f\" y=\"%.0f\" text-anchor=\"middle\">%.0f</text>", x, TOP + PLOTH + 16, p);
    }
    appendf(out, "<text x=\"%.0f\" y=\"%.0f\" text-anchor=\"middle\">plies</text>", LEFT + PLOTW / 2,
            HEIGHT - 4);
    out += "</g>";

    out += "<g fill=\"#4a7ab5\">";
    for (int b = 0; b < bars; b++) {
        const int first = b * per, end = (b + 1) * per < plies ? (b + 1) * per : plies;
        uint64_t sum = 0;
        for (int k = first; k < end; k++) sum += counts[k];
        if (sum == 0) continue;
        const double h = double(sum) * PLOTH / double(highest);
        const double w = barw > 2 ? barw - 1 : barw;
        appendf(out, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\">", LEFT + b * barw,
                TOP + PLOTH - h, w, h);
        out += "<title>";
        out += std::to_string(first);
        if (end - 1 > first) out += "-" + std::to_string(end - 1);
        if (end == size) out += " or more";
        out += first == 1 && end == 2 && end != size ? " ply: " : " plies: ";
        appendcount(out, sum);
        out += sum == 1 ? " game</title></rect>" : " games</title></rect>";
    }
    out += "</g></svg>";
}
