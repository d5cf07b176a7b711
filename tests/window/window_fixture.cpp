// Screenshot comparisons for the window tests.
#include "tests/window/window_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Compares fresh screenshots of the X screen with a screen dump until they agree or the wait ends.
// Each public wait passes its own comparison to WaitForMatch, which retries it until it returns 0.
// A result of -1 means that no comparison could be made, so only 0 is success.
int Channel(uint32_t rgb, int shift) {
    return int((rgb >> shift) & 0xFF);
}

// Each channel may be off by up to 2, so 0x80 matches 0x82 but not 0x83; the top byte is ignored.
bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > 2) return false;
    return true;
}

bool Between(uint32_t got, uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
        int lo = std::min(Channel(a, shift), Channel(b, shift)) - 2;
        int hi = std::max(Channel(a, shift), Channel(b, shift)) + 2;
        if (Channel(got, shift) < lo || Channel(got, shift) > hi) return false;
    }
    return true;
}

int FourByThreeMismatches(const XScreenshot& shot, int left, int top, int scale,
                          const ScreenDump& dump, std::string* report) {
    int mismatches = 0;
    double rowHeight = 1.2 * scale;
    int outH = 240 * scale;
    for (int oy = 0; oy < outH; ++oy) {
        // Sampled at the output row's centre. At scale 2 a row is 2.4 high: oy 1 gives 0.625, row
        // 0 alone, while oy 2 gives about 1.04, row 1 possibly blended with row 0.
        double at = (oy + 0.5) / rowHeight;
        int row = int(at);
        double fraction = at - row;
        // Within a third of a pixel of a seam the smoothing may take in the next row.
        int other = fraction < 1.0 / 3 ? row - 1 : fraction > 2.0 / 3 ? row + 1 : row;
        // The picture's first and last rows have no neighbour beyond the edge, so they are
        // compared with their own colour alone.
        if (other < 0 || other > 199) other = row;
        for (int x = 0; x < 320; ++x) {
            uint32_t want = DumpColour(dump, x, row);
            uint32_t alt = DumpColour(dump, x, other);
            for (int dx = 0; dx < scale; ++dx) {
                int sx = left + x * scale + dx, sy = top + oy;
                // A picture partly off the screenshot gives -1 rather than a partial count, which
                // keeps the wait going.
                if (sx < 0 || sy < 0 || sx >= shot.w || sy >= shot.h) return -1;
                uint32_t got = shot.At(sx, sy);
                if (other == row ? Near(got, want) : Between(got, want, alt)) continue;
                if (++mismatches <= 5) {
                    char line[128];
                    std::snprintf(line, sizeof line, "output (%d, %d): %06X, want %06X or %06X\n",
                                  x * scale + dx, oy, got, want, alt);
                    *report += line;
                }
            }
        }
    }
    return mismatches;
}

// Returns the last comparison's count, or -1 if no screenshot was ever taken.
template <typename Compare> int WaitForMatch(Compare compare, std::string* report) {
    int mismatches = -1;
    WaitUntil(
        [&] {
            XScreenshot shot;
            // Cleared on each try, so the report describes only the latest one.
            report->clear();
            if (!GrabXScreen(&shot, report)) return false;
            mismatches = compare(shot);
            return mismatches == 0;
        },
        5000);
    return mismatches;
}

} // namespace

int WaitForSquareMatch(int left, int top, int scale, const ScreenDump& dump, std::string* report) {
    return WaitForMatch(
        [&](const XScreenshot& shot) {
            return CountSquareMismatches(shot, left, top, scale, dump, report);
        },
        report);
}

int WaitForSquareMatchIn(WindowPlace* window, int scale, const ScreenDump& dump,
                         std::string* report) {
    return WaitForMatch(
        [&](const XScreenshot& shot) {
            if (!PlaceOf(window)) return -1;
            return CountSquareMismatches(shot, window->x, window->y, scale, dump, report);
        },
        report);
}

int WaitForFourByThreeMatch(int left, int top, int scale, const ScreenDump& dump,
                            std::string* report) {
    return WaitForMatch(
        [&](const XScreenshot& shot) {
            return FourByThreeMismatches(shot, left, top, scale, dump, report);
        },
        report);
}
