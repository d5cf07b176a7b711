// File and size commands: Save, Load and Palette Load of the current slot and the editor's
// palette, the width and height commands, and the file-name prompt and the prompt-area clear
// that they share. A failed file operation ends the program with the run-time error report,
// except where a comment below says otherwise.
#include "editor/filecmds.h"

#include "editor/screen.h"
#include "editor/slots.h"
#include "facelib/display.h"
#include "platform/code_locations.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace {

constexpr int kFileNameCapacity = 256; // up to 255 characters, as the DOS string held
constexpr int kLargestSize = 80;

// Face files share one handle, palette files have their own; each is open only inside its
// command.
DosFile FaceFile;
DosFile PaletteFile;

char FileName[kFileNameCapacity];

// Shared by the width and height commands: reads a number and keeps the size in 1..80. As on the
// PC, nothing is redrawn: the grid and preview keep the former size until the next RedrawSlot,
// so narrowing and widening again before that brings the former pixels back.
void SetImageSize(uint8_t* size) {
    GotoXY(1, 24);
    int32_t n = ReadConsoleNumber();
    ConsoleSkipLine();
    uint8_t value = uint8_t(uint32_t(n) & 0xFF);
    if (value > kLargestSize) value = kLargestSize;
    if (value == 0) value = 1;
    *size = value;
    ClearPromptArea();
    ShowStatus();
}

// Reads the rest of a face file whose two size bytes are known to fit the slot.
void ReadFaceRows(EditSlot* slot) {
    for (int r = 0; r < slot->sy; r++) {
        IoCheck(FileRead(&FaceFile, slot->plane + r * kPlaneStride, slot->sx), LocationCode(LoadRowRead));
    }
}

} // namespace

void PromptFileName(const char* prompt, char* name, int capacity) {
    GotoXY(1, 24);
    ConsoleWrite(prompt);
    ConsoleReadLine(name, capacity);
}

void ClearPromptArea() {
    for (int x = 0; x < 320; x++) {
        for (int y = 182; y < 200; y++) {
            PutPixel(int16_t(x), int16_t(y), 0);
        }
    }
}

void SaveFace() {
    PromptFileName("Save:", FileName, kFileNameCapacity);
    // FIDELITY 2: an empty name would have the file layer write the face to standard output:
    // Enter at once cancels the command instead.
    if (FileName[0] == 0) {
        ClearPromptArea();
        return;
    }
    EditSlot* slot = &Slots[CurrentSlot];
    IoCheck(FileCreate(&FaceFile, FileName), LocationCode(SaveCreate));
    uint8_t sizes[2] = {slot->sx, slot->sy};
    IoCheck(FileWrite(&FaceFile, sizes, 2), LocationCode(SaveSizesWrite));
    for (int r = 0; r < slot->sy; r++) {
        IoCheck(FileWrite(&FaceFile, slot->plane + r * kPlaneStride, slot->sx), LocationCode(SaveRowWrite));
    }
    IoCheck(FileClose(&FaceFile), LocationCode(SaveClose));
    ClearPromptArea();
}

void LoadFace() {
    PromptFileName("Load:", FileName, kFileNameCapacity);
    // FIDELITY 2: Enter at once cancels the command (the file layer would read standard input).
    if (FileName[0] == 0) {
        ClearPromptArea();
        return;
    }
    EditSlot* slot = &Slots[CurrentSlot];
    // FIDELITY 4: a file that cannot be opened (a mistyped name, a read-only file) leaves the
    // slot as it was instead of ending the program and losing the work of all ten slots.
    if (FileOpen(&FaceFile, FileName) == 0) {
        uint8_t sizes[2];
        IoCheck(FileRead(&FaceFile, sizes, 2), LocationCode(LoadSizesRead));
        // FIDELITY 5: a width or height of 0 or above 80 does not fit the slot (the grid, the
        // preview and the rotations expect 1..80, and a plane row holds 91 bytes): such a file
        // is refused and the slot kept, where the original took both sizes as they stood.
        if (sizes[0] >= 1 && sizes[0] <= kLargestSize && sizes[1] >= 1 &&
            sizes[1] <= kLargestSize) {
            slot->sx = sizes[0];
            slot->sy = sizes[1];
            ReadFaceRows(slot);
        }
        IoCheck(FileClose(&FaceFile), LocationCode(LoadClose));
    }
    cursorX = 0;
    cursorY = 0;
    oldCursorX = 0;
    oldCursorY = 0;
    slot->viewX = 0;
    slot->viewY = 0;
    RedrawSlot();
    ShowSlotNumber();
    ClearPromptArea();
}

void LoadEditorPalette() {
    PromptFileName("Palette Load:", FileName, kFileNameCapacity);
    // FIDELITY 2: Enter at once cancels the command (the file layer would read standard input).
    if (FileName[0] == 0) {
        ClearPromptArea();
        return;
    }
    // FIDELITY 4: a file that cannot be opened leaves EditorPalette as it was; the upload
    // still follows.
    if (FileOpen(&PaletteFile, FileName) == 0) {
        IoCheck(FileRead(&PaletteFile, &EditorPalette, sizeof EditorPalette), LocationCode(PaletteLoadRead));
        IoCheck(FileClose(&PaletteFile), LocationCode(PaletteLoadClose));
    }
    SetPalette(EditorPalette);
    ClearPromptArea();
}

void SetImageWidth() {
    SetImageSize(&Slots[CurrentSlot].sx);
}

void SetImageHeight() {
    SetImageSize(&Slots[CurrentSlot].sy);
}
