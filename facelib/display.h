// Display: the face graphics unit's screen side: the graphics mode, the palette upload and the
// two off-screen pictures WorkBuffer and BackBuffer.
//
// State: WorkBuffer and BackBuffer, two 64,000-byte heap blocks in the screen layout (pixel
// (x, y) at byte y * 320 + x), taken by FaceGraphicsStartup and held until the program ends.
#pragma once

#include <cstdint>

struct PaletteEntry {
    uint8_t red, green, blue; // DAC levels 0..63
};

// 256 entries in colour-index order, 768 bytes; the palette file holds one byte for byte.
struct Palette {
    PaletteEntry entry[256];
};
static_assert(sizeof(Palette) == 768);

extern uint8_t* WorkBuffer;
extern uint8_t* BackBuffer;

// Takes WorkBuffer then BackBuffer from the heap (error 203 with the display still in text mode
// when one cannot be had), switches to mode 13h and turns direct video writes off.
// Called once, after ConsoleStartup and before the program's own start-up.
void FaceGraphicsStartup();

// Mode 13h: the screen is cleared to colour 0 and the adapter's default colours come back.
void SetGraphicsMode();

// Uploads all 256 entries to the adapter unchanged (no range check, no scaling).
void SetPalette(const Palette& palette);
