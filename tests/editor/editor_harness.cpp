// Editor test harness: the in-process editor and a reader of console text on the screen.
#include "tests/editor/editor_harness.h"

#include <cstring>
#include <map>

#include "editor/keyloop.h"
#include "editor/screen.h"
#include "facelib/display.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "platform/video.h"

namespace {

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
    static std::map<uint64_t, char> glyphs;
    if (!glyphs.empty()) return glyphs;
    PlatformStartHeadlessForTest(1);
    BiosSetMode(kModeGraphics);
    SetDirectVideo(false);
    SetTextAttr(15);
    for (int c = 32; c < 127; c++) {
        GotoXY(1, 1);
        char text[2] = {char(c), 0};
        ConsoleWrite(text);
        glyphs[CellMask(VideoMemory, 1, 1, 15)] = char(c);
    }
    return glyphs;
}

} // namespace

void StartEditor() {
    Glyphs();
    HeapReleaseAllForTest();
    PlatformStartHeadlessForTest(1);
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

void PressWithLocks(uint8_t scanCode, bool capsLock, bool scrollLock) {
    SetLocks(capsLock, scrollLock);
    PressExtended(scanCode);
    SetLocks(false, false);
}

std::string TextAt(const uint8_t* pixels, int column, int row, int length, uint8_t colour) {
    const std::map<uint64_t, char>& glyphs = Glyphs();
    std::string text;
    for (int i = 0; i < length; i++) {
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

int CellCentre(int cell) {
    return 5 * cell + 2;
}

int SwatchCentreX(int colour) {
    return 212 + 5 * (colour / 16);
}

int SwatchCentreY(int colour) {
    return 102 + 5 * (colour % 16);
}

bool CellInteriorIs(int cx, int cy, uint8_t colour) {
    for (int b = 1; b <= 4; b++) {
        for (int a = 1; a <= 4; a++) {
            if (a == 2 && b == 2) continue;
            if (VideoMemory[(5 * cy + b) * kScreenWidth + 5 * cx + a] != colour) return false;
        }
    }
    return true;
}
