// Image transformations: mirror, flip, rotate, erase, copy and paste on the current slot's plane,
// with ScratchPlane as the clipboard and as temporary storage (see transform.h for the cells each
// command writes).
#include "editor/transform.h"

#include <cstring>

#include "editor/screen.h"
#include "editor/slots.h"

namespace {

uint8_t* PlaneRow(int r) {
    return Slots[CurrentSlot].plane + r * kPlaneStride;
}

uint8_t* ScratchRow(int r) {
    return ScratchPlane + r * kPlaneStride;
}

// Copies the image (or the window) back from ScratchPlane at the same plane position.
void CopyBackFromScratch(int top, int left, int rows, int columns) {
    for (int r = top; r < top + rows; r++) {
        for (int c = left; c < left + columns; c++) {
            PlaneRow(r)[c] = ScratchRow(r)[c];
        }
    }
}

// FIDELITY 6: the row and column rotations need at least one row and one column: with a width
// of 0 they would touch the byte before each row, with a height of 0 the 91 bytes before the
// plane, as on DOS. Load refuses such sizes now, but the guard stays: an empty image is left
// alone (the redraw still runs).
bool ImageIsEmpty() {
    return Slots[CurrentSlot].sx == 0 || Slots[CurrentSlot].sy == 0;
}

} // namespace

void MirrorImage() {
    const int sx = Slots[CurrentSlot].sx;
    const int sy = Slots[CurrentSlot].sy;
    for (int r = 0; r < sy; r++) {
        for (int c = 0; c < sx; c++) {
            ScratchRow(r)[c] = PlaneRow(r)[sx - 1 - c];
        }
    }
    CopyBackFromScratch(0, 0, sy, sx);
    RedrawSlot();
}

void MirrorWindow() {
    const int vx = Slots[CurrentSlot].viewX;
    const int vy = Slots[CurrentSlot].viewY;
    for (int r = vy; r < vy + kGridCells; r++) {
        for (int c = 0; c < kGridCells; c++) {
            ScratchRow(r)[vx + c] = PlaneRow(r)[vx + kGridCells - 1 - c];
        }
    }
    CopyBackFromScratch(vy, vx, kGridCells, kGridCells);
    RedrawSlot();
}

void FlipImage() {
    const int sx = Slots[CurrentSlot].sx;
    const int sy = Slots[CurrentSlot].sy;
    for (int r = 0; r < sy; r++) {
        for (int c = 0; c < sx; c++) {
            ScratchRow(r)[c] = PlaneRow(sy - 1 - r)[c];
        }
    }
    CopyBackFromScratch(0, 0, sy, sx);
    RedrawSlot();
}

void FlipWindow() {
    const int vx = Slots[CurrentSlot].viewX;
    const int vy = Slots[CurrentSlot].viewY;
    for (int r = 0; r < kGridCells; r++) {
        for (int c = vx; c < vx + kGridCells; c++) {
            ScratchRow(vy + r)[c] = PlaneRow(vy + kGridCells - 1 - r)[c];
        }
    }
    CopyBackFromScratch(vy, vx, kGridCells, kGridCells);
    RedrawSlot();
}

void RotateRight() {
    if (!ImageIsEmpty()) {
        const int sx = Slots[CurrentSlot].sx;
        const int sy = Slots[CurrentSlot].sy;
        for (int r = 0; r < sy; r++) {
            uint8_t* row = PlaneRow(r);
            ScratchRow(r)[0] = row[sx - 1];
            for (int c = sx - 1; c >= 1; c--) {
                row[c] = row[c - 1];
            }
            row[0] = ScratchRow(r)[0];
        }
    }
    RedrawSlot();
}

void RotateLeft() {
    if (!ImageIsEmpty()) {
        const int sx = Slots[CurrentSlot].sx;
        const int sy = Slots[CurrentSlot].sy;
        for (int r = 0; r < sy; r++) {
            uint8_t* row = PlaneRow(r);
            ScratchRow(r)[0] = row[0];
            for (int c = 0; c <= sx - 2; c++) {
                row[c] = row[c + 1];
            }
            row[sx - 1] = ScratchRow(r)[0];
        }
    }
    RedrawSlot();
}

// The up and down rotations move whole plane rows, so the bytes beyond the image's width travel
// with their row, as they always did.
void RotateDown() {
    if (!ImageIsEmpty()) {
        const int sy = Slots[CurrentSlot].sy;
        memcpy(ScratchRow(0), PlaneRow(sy - 1), kPlaneStride);
        for (int r = sy - 1; r >= 1; r--) {
            memcpy(PlaneRow(r), PlaneRow(r - 1), kPlaneStride);
        }
        memcpy(PlaneRow(0), ScratchRow(0), kPlaneStride);
    }
    RedrawSlot();
}

void RotateUp() {
    if (!ImageIsEmpty()) {
        const int sy = Slots[CurrentSlot].sy;
        memcpy(ScratchRow(0), PlaneRow(0), kPlaneStride);
        for (int r = 0; r <= sy - 2; r++) {
            memcpy(PlaneRow(r), PlaneRow(r + 1), kPlaneStride);
        }
        memcpy(PlaneRow(sy - 1), ScratchRow(0), kPlaneStride);
    }
    RedrawSlot();
}

void EraseImage() {
    const int sx = Slots[CurrentSlot].sx;
    const int sy = Slots[CurrentSlot].sy;
    for (int r = 0; r < sy; r++) {
        memset(PlaneRow(r), 0, sx);
    }
    RedrawSlot();
}

void EraseWindow() {
    const int vx = Slots[CurrentSlot].viewX;
    const int vy = Slots[CurrentSlot].viewY;
    for (int r = 0; r < kGridCells; r++) {
        memset(PlaneRow(vy + r) + vx, 0, kGridCells);
    }
    RedrawSlot();
}

void CopyWindow() {
    const int vx = Slots[CurrentSlot].viewX;
    const int vy = Slots[CurrentSlot].viewY;
    for (int r = 0; r < kGridCells; r++) {
        memcpy(ScratchRow(r), PlaneRow(vy + r) + vx, kGridCells);
    }
}

void PasteWindow() {
    const int vx = Slots[CurrentSlot].viewX;
    const int vy = Slots[CurrentSlot].viewY;
    for (int r = 0; r < kGridCells; r++) {
        memcpy(PlaneRow(vy + r) + vx, ScratchRow(r), kGridCells);
    }
    RedrawSlot();
}
