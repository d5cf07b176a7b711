// Editor test harness: starts the editor in-process on the headless PC model, types keys into
// it one pass at a time, and reads back what the screen shows (pixels and console text).
#pragma once

#include <cstdint>
#include <string>

// A fresh headless PC, the face graphics unit and EditorStartup, with the exit trap set so that
// Halt and RunError throw ProgramEnded.
void StartEditor();

// One key pass for a character key, or for an extended key (0 and its scan code).
void Press(char key);
void PressExtended(uint8_t scanCode);
void PressWithLocks(uint8_t scanCode, bool capsLock, bool scrollLock);

constexpr uint8_t kRight = 77, kLeft = 75, kDown = 80, kUp = 72;
constexpr uint8_t kPageUp = 73, kPageDown = 81, kHome = 71, kEnd = 79;

// The console text in length cells from text cell (column, row) of a 320 x 200 picture, read
// by matching each cell's pixels of the given colour against the console's own glyphs; an
// unknown pattern reads as '?'.
std::string TextAt(const uint8_t* pixels, int column, int row, int length, uint8_t colour = 15);

// A status line (text row 2, 3, 5 or 6 from column 35) without its trailing blanks.
std::string StatusLine(const uint8_t* pixels, int row);

// Checks a whole start-up screen: grid lines, black cells, the two markers, the swatches, the
// preview frame, the status lines and the slot number, and black everywhere else.
void ExpectStartupScreen(const uint8_t* pixels);

// The centre pixel of grid cell (cx, cy) and of the swatch of colour n.
int CellCentre(int cell);
int SwatchCentreX(int colour);
int SwatchCentreY(int colour);

// Every pixel of grid cell (cx, cy)'s interior but the centre has the colour.
bool CellInteriorIs(int cx, int cy, uint8_t colour);

// A plane filled with a pattern that differs from cell to cell, is asymmetric and is never 0,
// so that every byte a command moves, keeps or clears can be told apart. Used by every editor
// test that fills a plane.
uint8_t Pattern(int r, int c);
void FillPlaneWithPattern(uint8_t* plane);

// A pixel of the frame buffer.
uint8_t Pixel(int x, int y);
