// Editor mouse: clicks, drags and the wheel as the cursor keys, Space, U, palette mode and view
// mode would do them.
#include "editor/mouse.h"

#include <algorithm>
#include <cstdlib>

#include "editor/keyloop.h"
#include "editor/screen.h"
#include "editor/slots.h"
#include "platform/mouse.h"
#include "platform/scan_codes.h"

namespace {

constexpr int kCellSize = 5;
constexpr int kGridEnd = 180; // the grid's right and bottom edge lines
constexpr int kLastCell = kGridCells - 1;
constexpr int kSwatchX = 210, kSwatchY = 100, kSwatchEnd = 80; // 16 swatches of 5 pixels
constexpr int kViewSpan = kGridCells - 1;

bool Stroking;
int StrokeX, StrokeY; // the cell the stroke reached last; 36 and above lie beyond the grid

// The cell column (or row) under a pixel column (or row): 36 and above beyond the grid.
int CellOf(int pixel) {
    return pixel == kGridEnd ? kLastCell : pixel / kCellSize;
}

bool OnGrid(int cx, int cy) {
    return cx <= kLastCell && cy <= kLastCell;
}

// The cursor keys reach every cell up to the image's width and height, and no further.
bool Reachable(int cx, int cy) {
    const EditSlot& slot = Slots[CurrentSlot];
    return OnGrid(cx, cy) && cx <= slot.sx && cy <= slot.sy;
}

// The cursor to a reachable cell, as the cursor keys' passes leave it: the status lines, then
// the cursor marker moved at the end of the pass.
void MoveCursorTo(int cx, int cy) {
    if (cx == cursorX && cy == cursorY) return;
    oldCursorX = cursorX;
    oldCursorY = cursorY;
    cursorX = int16_t(cx);
    cursorY = int16_t(cy);
    ShowStatus();
    MoveCursorMarker();
    oldCursorX = cursorX;
    oldCursorY = cursorY;
}

void PaintCell(int cx, int cy) {
    if (!Reachable(cx, cy)) return;
    MoveCursorTo(cx, cy);
    PaintCursorCell();
}

// A coordinate step of the way from a to b in steps steps, rounded half away from a.
int Along(int a, int b, int step, int steps) {
    int d = b - a;
    int half = d >= 0 ? steps / 2 : -(steps / 2);
    return a + (d * step + half) / steps;
}

// The stroke goes on to the cell under (x, y), painting every cell of the line from the cell it
// reached last, that one excluded.
void StrokeTo(int x, int y) {
    int toX = CellOf(x), toY = CellOf(y);
    int steps = std::max(std::abs(toX - StrokeX), std::abs(toY - StrokeY));
    for (int step = 1; step <= steps; ++step)
        PaintCell(Along(StrokeX, toX, step, steps), Along(StrokeY, toY, step, steps));
    StrokeX = toX;
    StrokeY = toY;
}

// A left press: on the grid it starts a stroke and paints the cell; on the swatch panel it
// chooses the pen colour as palette mode does (the marker moves at the end of the pass).
void LeftPress(int x, int y) {
    if (x <= kGridEnd && y <= kGridEnd) {
        Stroking = true;
        StrokeX = CellOf(x);
        StrokeY = CellOf(y);
        PaintCell(StrokeX, StrokeY);
        return;
    }
    if (x >= kSwatchX && x < kSwatchX + kSwatchEnd && y >= kSwatchY && y < kSwatchY + kSwatchEnd) {
        RemoveSwatchMarker();
        PenColour = int16_t(16 * ((x - kSwatchX) / kCellSize) + (y - kSwatchY) / kCellSize);
    }
}

// A right press on the grid: the cursor to the cell, then its colour picked up as U does.
void RightPress(int x, int y) {
    if (x > kGridEnd || y > kGridEnd) return;
    int cx = CellOf(x), cy = CellOf(y);
    if (!Reachable(cx, cy)) return;
    MoveCursorTo(cx, cy);
    RemoveSwatchMarker();
    PenColour = UnderColour;
    DrawSwatchMarker();
}

// The view scrolled by wheel steps as view mode's arrows scroll it, one step a key, except that
// it stops at its ends where the arrows wrap round to the other end.
void ScrollSteps(int steps, bool sideways) {
    for (; steps != 0; steps += steps > 0 ? -1 : 1) {
        const EditSlot& slot = Slots[CurrentSlot];
        int view = sideways ? slot.viewX : slot.viewY;
        int last = (sideways ? slot.sx : slot.sy) - kViewSpan;
        if (steps > 0 && view >= last) return;
        if (steps < 0 && view <= 0) return;
        if (sideways)
            ViewModeScan(steps > 0 ? kScanRight : kScanLeft);
        else
            ViewModeScan(steps > 0 ? kScanDown : kScanUp);
    }
}

} // namespace

void StartEditorMouse() {
    Stroking = false;
    if (MouseReset()) MouseShowPointer();
}

bool StrokeUnderWay() {
    return Stroking;
}

// FIDELITY 41: the mouse is an addition; everything it does is what keys would do.
bool HandleMouseChange() {
    int16_t x, y, pressX, pressY, releaseX, releaseY, rightX, rightY;
    uint16_t buttons = MouseGetState(&x, &y);
    uint16_t presses = MousePressInfo(MouseLeft, &pressX, &pressY);
    uint16_t releases = MouseReleaseInfo(MouseLeft, &releaseX, &releaseY);
    uint16_t rightPresses = MousePressInfo(MouseRight, &rightX, &rightY);
    int wheel = MouseTakeWheel();
    int sideways = MouseTakeSidewaysWheel();
    bool acted = presses > 0 || rightPresses > 0 || Stroking || wheel != 0 || sideways != 0;

    // A stroke let go since the last change ends where the button was let go.
    if (Stroking && releases > 0) {
        StrokeTo(releaseX, releaseY);
        Stroking = false;
    }
    if (presses > 0) LeftPress(pressX, pressY);
    if (Stroking) {
        if (buttons & kMouseLeftDown) {
            StrokeTo(x, y);
        } else {
            StrokeTo(releaseX, releaseY);
            Stroking = false;
        }
    }
    if (rightPresses > 0) RightPress(rightX, rightY);
    ScrollSteps(wheel, false);
    ScrollSteps(sideways, true);
    DrawSwatchMarker();
    return acted;
}
