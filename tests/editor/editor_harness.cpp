// Editor test harness: the in-process editor and a reader of console text on the screen.
#include "tests/editor/editor_harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "editor/keyloop.h"
#include "editor/screen.h"
#include "editor/slots.h"
#include "facelib/display.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "platform/video.h"

namespace {

// Packs an 8 x 8 text cell into 64 bits, pixel (x, y) of the cell at bit 8 * y + x. Columns and
// rows count from 1, so cell (35, 2) starts at pixel (272, 8). A pixel of another colour counts as
// unlit, and the cell must lie inside the picture.
uint64_t CellMask(const uint8_t* pixels, int column, int row, uint8_t colour) {
    uint64_t mask = 0;
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            int at = (8 * (row - 1) + y) * kScreenWidth + 8 * (column - 1) + x;
            if (pixels[at] == colour) mask |= uint64_t(1) << (8 * y + x);
        }
    }
    return mask;
}

// The glyphs of the printable characters as the console draws them in colour 15.
const std::map<uint64_t, char>& Glyphs() {
    // Built once, by drawing on a PC started just for this, so the first call replaces whatever
    // VideoMemory held.
    static std::map<uint64_t, char> glyphs;
    if (!glyphs.empty()) return glyphs;
    PlatformStartHeadlessForTest(1);
    BiosSetMode(kModeGraphics);
    SetDirectVideo(false);
    SetTextAttr(15);
    for (int c = 32; c < 127; c++) {
        // Each character is drawn over the one before in the same cell, so its mask relies on the
        // console painting the background as well. The blank gets mask 0, which is why an empty
        // cell reads as a space.
        GotoXY(1, 1);
        char text[2] = {char(c), 0};
        ConsoleWrite(text);
        glyphs[CellMask(VideoMemory, 1, 1, 15)] = char(c);
    }
    return glyphs;
}

bool InBox(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

} // namespace

void StartEditor() {
    // Must come first: building the glyphs starts a PC of its own and draws on it, which would
    // wreck an editor already running.
    Glyphs();
    ResetPcForTest(1);
    // Set before the two start-up calls, so that an exit during them also throws instead of ending
    // the test program.
    SetExitTrap(true);
    FaceGraphicsStartup();
    EditorStartup();
}

void Press(char key) {
    TypeKey(uint8_t(key), 0);
    KeyPass();
}

void PressExtended(uint8_t scanCode) {
    TypeKey(0, scanCode);
    KeyPass();
}

// Leaves both locks off afterwards, whatever they were before, so the next press starts without
// them.
void PressWithLocks(uint8_t scanCode, bool capsLock, bool scrollLock) {
    SetLocks(capsLock, scrollLock);
    PressExtended(scanCode);
    SetLocks(false, false);
}

std::string TextAt(const uint8_t* pixels, int column, int row, int length, uint8_t colour) {
    const std::map<uint64_t, char>& glyphs = Glyphs();
    std::string text;
    for (int i = 0; i < length; i++) {
        // The mask holds only the shape, so glyphs drawn in colour 15 also match text of another
        // colour.
        auto found = glyphs.find(CellMask(pixels, column + i, row, colour));
        text += found == glyphs.end() ? '?' : found->second;
    }
    return text;
}

std::string StatusLine(const uint8_t* pixels, int row) {
    std::string text = TextAt(pixels, 35, row, 6);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Grid lines lie 5 pixels apart, leaving offsets 1 to 4 inside a cell; offset 2 is taken as the
// centre, so cell 3 gives 17.
int CellCentre(int cell) {
    return 5 * cell + 2;
}

// Swatches are 5 x 5 pixels from (210, 100), with 16 colours down each column. Colour 37 is in
// column 2, row 5, so its centre is (222, 127).
int SwatchCentreX(int colour) {
    return 212 + 5 * (colour / 16);
}

int SwatchCentreY(int colour) {
    return 102 + 5 * (colour % 16);
}

bool CellInteriorIs(int cx, int cy, uint8_t colour) {
    for (int b = 1; b <= 4; b++) {
        for (int a = 1; a <= 4; a++) {
            // The centre may carry a cursor marker instead of the cell's colour.
            if (a == 2 && b == 2) continue;
            if (VideoMemory[(5 * cy + b) * kScreenWidth + 5 * cx + a] != colour) return false;
        }
    }
    return true;
}

// The whole start-up screen: grid lines, black cells, the two markers, the swatches, the
// preview frame, the status lines and the slot number, and black everywhere else.
void ExpectStartupScreen(const uint8_t* pixels) {
    auto at = [pixels](int x, int y) { return pixels[y * 320 + x]; };
    int wrong = 0;
    for (int y = 0; y < 200 && wrong < 10; y++) {
        for (int x = 0; x < 320 && wrong < 10; x++) {
            // Later rules override earlier ones: the markers must follow the grid and the swatches
            // they sit on.
            int expected = 0;
            if (x <= 180 && y <= 180 && (x % 5 == 0 || y % 5 == 0)) expected = 20;
            if (x == 2 && y == 2) expected = 100;
            if (InBox(x, y, 210, 100, 289, 179)) expected = 16 * ((x - 210) / 5) + (y - 100) / 5;
            if (x == 212 && y == 102) expected = 100;
            if ((y == 80 && x >= 185 && x <= 264) || ((x == 184 || x == 265) && y <= 80)) {
                expected = 17;
            }
            // The status lines and the slot number are read as text below.
            if (InBox(x, y, 272, 8, 319, 23) || InBox(x, y, 272, 32, 319, 47)) continue;
            if (InBox(x, y, 192, 144, 199, 151)) continue;
            // Both loops stop after 10 wrong pixels, so a badly drawn screen doesn't flood the
            // report.
            if (at(x, y) != expected) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(at(x, y))
                              << ", expected " << expected;
                wrong++;
            }
        }
    }
    EXPECT_EQ(StatusLine(pixels, 2), "X=0");
    EXPECT_EQ(StatusLine(pixels, 3), "Y=0");
    EXPECT_EQ(StatusLine(pixels, 5), "SX=80");
    EXPECT_EQ(StatusLine(pixels, 6), "SY=80");
    EXPECT_EQ(TextAt(pixels, 25, 19, 1), "0");
    // Text in colour 15 and nothing else in those cells.
    for (int y = 8; y < 48; y++) {
        for (int x = 272; x < 320; x++) {
            // TextAt takes any other colour for unlit, so stray pixels there would go unnoticed
            // without this check.
            ASSERT_TRUE(at(x, y) == 0 || at(x, y) == 15) << x << ", " << y;
        }
    }
}

uint8_t Pattern(int r, int c) {
    // A step right adds 13 and a step down 7, modulo 199, so swapping row and column shows: (2, 3)
    // gives 54 but (3, 2) gives 48. Values do recur further apart, as 92 at both (13, 0) and (0,
    // 7).
    return uint8_t(1 + (r * 7 + c * 13) % 199); // 1..199
}

void FillPlaneWithPattern(uint8_t* plane) {
    // Covers the whole plane, not just the 80 x 80 an image can use, so that changes beyond the
    // image show too.
    for (int r = 0; r < kPlaneRows; r++) {
        for (int c = 0; c < kPlaneStride; c++) plane[r * kPlaneStride + c] = Pattern(r, c);
    }
}

uint8_t Pixel(int x, int y) {
    return VideoMemory[y * 320 + x];
}
