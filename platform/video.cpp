// Video: the mode 13h frame buffer, the video BIOS mode services and the DAC.
#include "platform/video.h"

#include <cstring>

#include "platform/model.h"

uint8_t VideoMemory[kScreenBytes];

namespace {

uint8_t CurrentMode = kModeText;
uint8_t Dac[768];

// The VGA BIOS's default 256 colours: 16 CGA/EGA colours, 16 grey levels, then nine blocks of
// 24 hues (three intensities, each at three saturations), then 8 black entries.
const uint8_t kEgaColours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};
const uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
// The five component levels of each block, from the lowest to the full intensity.
const uint8_t kBlockLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};
// The 24 hues of a block, blue through magenta, red, yellow, green and cyan back to blue, as
// indexes into the block's levels for red, green and blue.
const uint8_t kHueSteps[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};

void LoadDefaultDac() {
    std::memset(Dac, 0, sizeof Dac);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) Dac[i * 3 + c] = kEgaColours[i][c];
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) Dac[(16 + i) * 3 + c] = kGreys[i];
    for (int block = 0; block < 9; ++block)
        for (int hue = 0; hue < 24; ++hue)
            for (int c = 0; c < 3; ++c)
                Dac[(32 + block * 24 + hue) * 3 + c] = kBlockLevels[block][kHueSteps[hue][c]];
}

} // namespace

void BiosSetMode(uint8_t mode) {
    CurrentMode = mode;
    if (mode == kModeGraphics) {
        std::memset(VideoMemory, 0, sizeof VideoMemory);
        LoadDefaultDac();
    }
    HostGiveTurn(HostTurn::ModeSet);
}

uint8_t BiosGetMode() {
    return CurrentMode;
}

void BiosLoadDac(const uint8_t table[768]) {
    for (int i = 0; i < 768; ++i) Dac[i] = table[i] & 63;
    HostGiveTurn(HostTurn::ModeSet);
}

void BiosReadDac(uint8_t table[768]) {
    std::memcpy(table, Dac, sizeof Dac);
}

bool GraphicsModeActive() {
    return CurrentMode == kModeGraphics;
}

void DacToRgb8(uint8_t rgb[768]) {
    for (int i = 0; i < 768; ++i) rgb[i] = uint8_t((Dac[i] * 255 + 31) / 63);
}
