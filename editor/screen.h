// Editor screen: the layout of the editor's mode 13h screen and the operations that draw it.
//
// Layout: the grid of 36 x 36 cells of 5 x 5 pixels (lines in colour 20 at x, y = 0, 5, .., 180;
// cell (cx, cy) fills x 5cx+1..5cx+4, y 5cy+1..5cy+4), the 1:1 preview at x 185..264, y 0..79
// in a frame of colour 17, the four status lines at text cells (35, 2), (35, 3), (35, 5), (35, 6),
// the slot number at text cell (25, 19), the panel of 256 swatches at x 210..289, y 100..179
// (colour n at x 210 + 5(n div 16), y 100 + 5(n mod 16)), the colour box at x 184..205,
// y 160..180, and the prompt area y 182..199.
//
// Markers: drawn by writing (c + 100) mod 256 into a pixel whose proper colour is c, removed by
// writing c back: the cursor marker at the centre of the cursor's cell (it covers UnderColour)
// and the swatch marker at the centre of PenColour's swatch.
#pragma once

#include <cstdint>

// The frame buffer, unchecked: every caller keeps x in 0..319 and y in 0..199.
void PutPixel(int16_t x, int16_t y, uint8_t colour);
uint8_t GetPixel(int16_t x, int16_t y);

// Repaints every grid cell's interior from the current slot's plane at its view.
void PaintCells();

// The four status lines: "X=", "Y=", "SX=", "SY=" with their values and a space. Every command
// that changes a slot calls it (directly or through RedrawSlot) before it writes to the console,
// and it hands the slot to the unsaved-work keeper (KeepUnsavedSlot) first.
void ShowStatus();

// Shows the current slot in the grid and the preview, trims its plane to the image, takes the
// pen colour from the pixel under the cursor, draws the cursor marker and calls ShowStatus.
void RedrawSlot();

// Text attribute 15, then the slot number at text cell (25, 19) and a line end.
void ShowSlotNumber();

// The swatch marker of PenColour: drawn and removed.
void DrawSwatchMarker();
void RemoveSwatchMarker();

// The cursor marker at the cursor's cell, in (UnderColour + 100) mod 256.
void DrawCursorMarker();

// Takes the ten planes, sets up the slots and the drawing state and draws the start-up screen.
// Called once, after FaceGraphicsStartup and before the key loop.
void EditorStartup();
