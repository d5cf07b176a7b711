// Help overlay: the help box over the picture's true-colour pixels.
#include "hosts/help/help_overlay.h"

#include <cstdio>

#include "platform/font.h"

namespace {

// The keys of the hosts that show the picture, below the program's help.
const char kHostKeys[] = "F12 screenshot   Alt+Enter full screen\n"
                         "Ctrl+F11 Scroll Lock on or off\n"
                         "Shift+wheel scrolls sideways";

constexpr int kColumns = kHelpOverlayColumns;
constexpr int kRows = kHelpOverlayRows;
constexpr int kScreenW = 320, kScreenH = 200;
constexpr uint32_t kHeading = 0xFFFFFF55u; // the PC's yellow
constexpr uint32_t kText = 0xFFFFFFFFu;
constexpr uint32_t kBorder = 0xFFAAAAAAu;
constexpr uint32_t kBox = 0xFF000000u; // opaque: nothing of the picture shows between letters

} // namespace

void DrawHelpOverlay(uint32_t* pixels, int pitch, const char* text) {
    // The size of the text: its longest line and its number of lines, within the screen.
    int lines = 0, longest = 0, length = 0;
    for (const char* at = text;; ++at) {
        if (*at == '\n' || *at == 0) {
            if (length > longest) longest = length;
            length = 0;
            if (lines < kRows) ++lines;
            if (*at == 0) break;
        } else {
            ++length;
        }
    }
    if (longest > kColumns) longest = kColumns;
    if (longest == 0) return;
    // The box: the text and a margin of 4 pixels on each side where there is room.
    int boxW = 8 * longest + 8 > kScreenW ? kScreenW : 8 * longest + 8;
    int boxH = 8 * lines + 8 > kScreenH ? kScreenH : 8 * lines + 8;
    int left = (kScreenW - boxW) / 2, top = (kScreenH - boxH) / 2;
    for (int y = top; y < top + boxH; ++y)
        for (int x = left; x < left + boxW; ++x) {
            bool edge = x == left || x == left + boxW - 1 || y == top || y == top + boxH - 1;
            pixels[y * pitch + x] = edge ? kBorder : kBox;
        }
    int textX = left + (boxW - 8 * longest) / 2, textY = top + (boxH - 8 * lines) / 2;
    int row = 0, column = 0;
    for (const char* at = text; *at && row < lines; ++at) {
        if (*at == '\n') {
            ++row;
            column = 0;
            continue;
        }
        if (column >= kColumns) continue;
        const uint8_t* glyph = Font8x8 + 8 * uint8_t(*at);
        uint32_t colour = row == 0 ? kHeading : kText;
        for (int gy = 0; gy < 8; ++gy)
            for (int gx = 0; gx < 8; ++gx)
                if (glyph[gy] & (0x80 >> gx))
                    pixels[(textY + 8 * row + gy) * pitch + textX + 8 * column + gx] = colour;
        ++column;
    }
}

void HostHelpText(const char* programHelp, char* out, int size) {
    std::snprintf(out, size_t(size), "%s\n%s", programHelp, kHostKeys);
}
