// Editor screen: the mode 13h layout of the editor, its markers, the grid and preview redraw,
// the status lines and the editor's start-up.
#include "editor/screen.h"

#include <cstdio>
#include <cstring>

#include "editor/error_sites.h"
#include "editor/mouse.h"
#include "editor/slots.h"
#include "editor/undo.h"
#include "editor/unsaved.h"
#include "facelib/display.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace {

constexpr uint8_t kGridColour = 20;
constexpr uint8_t kFrameColour = 17;
constexpr uint8_t kWhiteOnBlack = 15;
constexpr uint8_t kMarkerOffset = 100;

constexpr int kCellSize = 5;
constexpr int kGridEnd = 180; // last pixel of the grid lines
constexpr int kPreviewX = 185;
constexpr int kPreviewSize = 80; // preview columns and rows 0..79
constexpr int kSwatchX = 210;
constexpr int kSwatchY = 100;

int CellCentre(int cell) {
    return kCellSize * cell + 2;
}

int SwatchCentreX(int colour) {
    return kSwatchX + 2 + kCellSize * (colour / 16);
}

int SwatchCentreY(int colour) {
    return kSwatchY + 2 + kCellSize * (colour % 16);
}

// One status line as one console write: the label, the value without padding, one space.
void WriteStatusLine(int row, const char* label, int value) {
    char line[24];
    snprintf(line, sizeof line, "%s%d ", label, value);
    GotoXY(35, row);
    ConsoleWrite(line);
}

void DrawGridLines() {
    for (int a = 0; a <= kGridEnd; a++) {
        for (int b = 0; b <= kGridCells; b++) {
            PutPixel(int16_t(a), int16_t(kCellSize * b), kGridColour);
            PutPixel(int16_t(kCellSize * b), int16_t(a), kGridColour);
        }
    }
}

void DrawSwatchPanel() {
    for (int k = 0; k < 16; k++) {
        for (int j = 0; j < 16; j++) {
            for (int y = 0; y < kCellSize; y++) {
                for (int x = 0; x < kCellSize; x++) {
                    PutPixel(int16_t(kSwatchX + kCellSize * k + x),
                             int16_t(kSwatchY + kCellSize * j + y), uint8_t(16 * k + j));
                }
            }
        }
    }
}

void DrawPreviewFrame() {
    for (int x = kPreviewX; x < kPreviewX + kPreviewSize; x++)
        PutPixel(int16_t(x), 80, kFrameColour);
    for (int y = 0; y <= kPreviewSize; y++) PutPixel(kPreviewX - 1, int16_t(y), kFrameColour);
    for (int y = 0; y <= kPreviewSize; y++) {
        PutPixel(kPreviewX + kPreviewSize, int16_t(y), kFrameColour);
    }
}

} // namespace

void PutPixel(int16_t x, int16_t y, uint8_t colour) {
    VideoMemory[y * kScreenWidth + x] = colour;
}

uint8_t GetPixel(int16_t x, int16_t y) {
    return VideoMemory[y * kScreenWidth + x];
}

void PaintCells() {
    const EditSlot& slot = Slots[CurrentSlot];
    for (int cy = 0; cy < kGridCells; cy++) {
        for (int cx = 0; cx < kGridCells; cx++) {
            int at = (slot.viewY + cy) * kPlaneStride + slot.viewX + cx;
            // FIDELITY 7: a loaded size above 80 lets the view keys move the window past the
            // plane's end; such cells show 0 instead of reading beyond the plane.
            uint8_t colour = at < kPlaneBytes ? slot.plane[at] : 0;
            for (int b = 1; b <= 4; b++) {
                for (int a = 1; a <= 4; a++) {
                    PutPixel(int16_t(kCellSize * cx + a), int16_t(kCellSize * cy + b), colour);
                }
            }
        }
    }
}

void ShowStatus() {
    // Every command that changes a slot comes here before its first console write, where a
    // Ctrl-Break may end the program: the rescue must hold the slot as it is now.
    KeepUnsavedSlot(CurrentSlot);
    const EditSlot& slot = Slots[CurrentSlot];
    WriteStatusLine(2, "X=", slot.viewX + cursorX);
    WriteStatusLine(3, "Y=", slot.viewY + cursorY);
    WriteStatusLine(5, "SX=", slot.sx);
    WriteStatusLine(6, "SY=", slot.sy);
}

void RedrawSlot() {
    EditSlot& slot = Slots[CurrentSlot];
    RemoveSwatchMarker();
    PaintCells();

    // FIDELITY 7: only a loaded face file gives a size above 80, which neither the preview nor
    // the first 80 columns of a plane row can hold: the copy and the trim stop at 80, so
    // nothing outside the preview or the plane is read or written.
    int width = slot.sx < kPreviewSize ? slot.sx : kPreviewSize;
    int height = slot.sy < kPreviewSize ? slot.sy : kPreviewSize;
    for (int r = 0; r < height; r++) {
        uint8_t* row = slot.plane + r * kPlaneStride;
        for (int c = 0; c < width; c++) PutPixel(int16_t(kPreviewX + c), int16_t(r), row[c]);
        for (int c = width; c < kPreviewSize; c++) PutPixel(int16_t(kPreviewX + c), int16_t(r), 0);
        for (int c = width; c < kPreviewSize; c++) row[c] = 0;
    }
    for (int r = height; r < kPreviewSize; r++) {
        uint8_t* row = slot.plane + r * kPlaneStride;
        for (int c = 0; c < kPreviewSize; c++) PutPixel(int16_t(kPreviewX + c), int16_t(r), 0);
        for (int c = 0; c < kPreviewSize; c++) row[c] = 0;
    }
    // Column 80 and row 80 stay as they are: the grid can reach them, the preview never shows
    // them, and no redraw clears them.

    PenColour = GetPixel(int16_t(CellCentre(cursorX)), int16_t(CellCentre(cursorY)));
    UnderColour = PenColour;
    DrawCursorMarker();
    ShowStatus();
}

void ShowSlotNumber() {
    SetTextAttr(kWhiteOnBlack);
    GotoXY(25, 19);
    // The number and its line end are one write, so a pending Ctrl-Break puts its "^C" on the
    // next row, after the line end.
    char number[4];
    snprintf(number, sizeof number, "%d", CurrentSlot);
    ConsoleWriteLn(number);
}

void DrawSwatchMarker() {
    PutPixel(int16_t(SwatchCentreX(PenColour)), int16_t(SwatchCentreY(PenColour)),
             uint8_t(PenColour + kMarkerOffset));
}

void RemoveSwatchMarker() {
    PutPixel(int16_t(SwatchCentreX(PenColour)), int16_t(SwatchCentreY(PenColour)),
             uint8_t(PenColour));
}

void DrawCursorMarker() {
    PutPixel(int16_t(CellCentre(cursorX)), int16_t(CellCentre(cursorY)),
             uint8_t(UnderColour + kMarkerOffset));
}

void EditorStartup() {
    // The attribute is stored whole: white on black, whatever the start-up attribute was.
    SetTextAttr(kWhiteOnBlack);
    SetDirectVideo(false);

    EditorPalette.entry[0] = {0, 0, 0};
    PenColour = 0;

    for (int i = 0; i < kSlotCount; i++) {
        Slots[i].plane = static_cast<uint8_t*>(HeapTake(kPlaneBytes, LocationCode(SlotPlaneBlock)));
        memset(Slots[i].plane, 0, kPlaneBytes);
        Slots[i].sx = 80;
        Slots[i].sy = 80;
        Slots[i].viewX = 0;
        Slots[i].viewY = 0;
    }
    UndoStartup();
    UnsavedStartup();

    SetGraphicsMode();
    // FIDELITY 4: EditorPalette's entries 1..255 start as the adapter's default colours, the
    // ones on the screen now (the DOS editor left them zero): a Palette Load whose file cannot
    // be opened uploads EditorPalette unchanged, and must not black out the screen.
    uint8_t defaults[sizeof(Palette)];
    BiosReadDac(defaults);
    memcpy(&EditorPalette.entry[1], defaults + 3, sizeof(Palette) - 3);
    DrawGridLines();

    UnderColour = GetPixel(2, 2);
    PutPixel(2, 2, kMarkerOffset);
    PenColour = 0;

    DrawSwatchPanel();
    PutPixel(int16_t(SwatchCentreX(0)), int16_t(SwatchCentreY(0)), kMarkerOffset);

    cursorX = 0;
    cursorY = 0;
    CurrentSlot = 0;

    DrawPreviewFrame();
    ShowStatus();
    ShowSlotNumber();
    StartEditorMouse();
}
