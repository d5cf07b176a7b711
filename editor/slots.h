// Slots: the editor's ten face images, the clipboard plane, the editor's palette and its global
// drawing state.
//
// A SlotPlane is 95 rows of 91 bytes (8,645 bytes), pixel (column c, row r) at byte r * 91 + c;
// the image occupies columns 0..sx - 1 of rows 0..sy - 1. ScratchPlane has the same shape.
//
// State: every item below lives for the whole run. The ten planes are taken from the heap by
// EditorStartup (screen.h); everything else is module storage, zero before anything writes it.
#pragma once

#include <cstdint>

#include "facelib/display.h"

constexpr int kPlaneStride = 91;
constexpr int kPlaneRows = 95;
constexpr int kPlaneBytes = kPlaneStride * kPlaneRows; // 8,645
constexpr int kSlotCount = 10;
constexpr int kGridCells = 36; // the grid shows 36 x 36 cells

struct EditSlot {
    uint8_t sx;     // image width, 1..80 (80 at start-up)
    uint8_t sy;     // image height
    uint8_t viewX;  // image column shown in the grid's leftmost cell column
    uint8_t viewY;  // image row shown in the grid's top cell row
    uint8_t* plane; // the slot's SlotPlane
};

extern EditSlot Slots[kSlotCount];
extern uint8_t CurrentSlot; // 0..9
extern uint8_t ScratchPlane[kPlaneBytes];
extern Palette EditorPalette;

extern int16_t PenColour;              // current drawing colour, 0..255 between key passes
extern int16_t UnderColour;            // colour of the pixel under the cursor marker
extern int16_t cursorX, cursorY;       // the cursor's grid cell, 0..35
extern int16_t oldCursorX, oldCursorY; // the cursor's cell at the start of the key pass
