// Key loop: the editor's key pass: the colour box, the key read, the three navigation modes,
// the colour pick-up, painting, the command table, the slot switch, the end-of-pass marker
// update and the exit.
#include "editor/keyloop.h"

#include "editor/commands.h"
#include "editor/filecmds.h"
#include "editor/mouse.h"
#include "editor/screen.h"
#include "editor/slots.h"
#include "editor/status.h"
#include "editor/transform.h"
#include "editor/undo.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/runtime.h"
#include "platform/scan_codes.h"

namespace {

constexpr uint8_t kKeyExtended = 0;

constexpr int kLastCell = kGridCells - 1; // 35
constexpr int kViewSpan = kGridCells - 1; // sizes above this many leave room to scroll

int CellCentre(int cell) {
    return 5 * cell + 2;
}

void FillColourBox() {
    for (int y = 160; y <= 180; y++) {
        for (int x = 184; x <= 205; x++) PutPixel(int16_t(x), int16_t(y), uint8_t(PenColour));
    }
}

// Caps Lock on: the arrows walk the swatch panel. Leaving 0..255 at either end lands on 255 or
// 0, not on the same row of the last or first column, as the DOS editor did.
void PaletteModeKey() {
    RemoveSwatchMarker();
    switch (ReadKey()) {
    case kScanRight:
        PenColour += 16;
        break;
    case kScanLeft:
        PenColour -= 16;
        break;
    case kScanDown:
        PenColour += 1;
        break;
    case kScanUp:
        PenColour -= 1;
        break;
    default:
        break;
    }
    if (PenColour < 0) {
        PenColour = 255;
    } else if (PenColour > 255) {
        PenColour = 0;
    }
}

// One view offset after its clamps: not beyond size - 35 (compared as a signed value), and a
// value above 100 (an unsigned wrap below 0) becomes 0.
uint8_t ClampView(uint8_t view, uint8_t size) {
    if (view > size - kViewSpan) view = uint8_t(size - kViewSpan);
    if (view > 100) view = 0;
    return view;
}

// Scroll Lock on (Caps Lock off): the arrows scroll the current slot's view. The offsets are
// 8-bit and wrap, so Left at 0 lands on the far end; every key here repaints the whole grid.
void ViewModeKey(uint8_t scanCode) {
    EditSlot& slot = Slots[CurrentSlot];
    switch (scanCode) {
    case kScanRight:
        slot.viewX = uint8_t(slot.viewX + 1);
        break;
    case kScanLeft:
        slot.viewX = uint8_t(slot.viewX - 1);
        break;
    case kScanDown:
        slot.viewY = uint8_t(slot.viewY + 1);
        break;
    case kScanUp:
        slot.viewY = uint8_t(slot.viewY - 1);
        break;
    case kScanPageUp:
        slot.viewY = 0;
        break;
    case kScanPageDown:
        slot.viewY = uint8_t(slot.sy - kViewSpan);
        break;
    case kScanHome:
        slot.viewX = 0;
        break;
    case kScanEnd:
        slot.viewX = uint8_t(slot.sx - kViewSpan);
        break;
    default:
        break;
    }
    slot.viewX = ClampView(slot.viewX, slot.sx);
    slot.viewY = ClampView(slot.viewY, slot.sy);
    PaintCells();
    UnderColour = GetPixel(int16_t(CellCentre(cursorX)), int16_t(CellCentre(cursorY)));
    DrawCursorMarker();
    ShowStatus();
}

// One cursor coordinate after its limits. The limits compare the cell with the image size, not
// the image column under it, so the cursor can stand one beyond the image, as in the DOS editor.
int16_t LimitCursor(int16_t cell, int size) {
    if (cell > size) cell = 0;
    if (cell < 0) {
        cell = kLastCell;
    } else if (cell > kLastCell) {
        cell = 0;
    }
    if (cell > size) cell = int16_t(size);
    return cell;
}

// Neither lock on: the arrows move the grid cursor; its marker follows at the end of the pass.
void CursorModeKey() {
    const EditSlot& slot = Slots[CurrentSlot];
    switch (ReadKey()) {
    case kScanRight:
        cursorX++;
        break;
    case kScanLeft:
        cursorX--;
        break;
    case kScanDown:
        cursorY++;
        break;
    case kScanUp:
        cursorY--;
        break;
    case kScanPageUp:
        cursorY = 0;
        break;
    case kScanPageDown:
        cursorY = kLastCell;
        break;
    case kScanHome:
        cursorX = 0;
        break;
    case kScanEnd:
        cursorX = kLastCell;
        break;
    default:
        break;
    }
    cursorX = LimitCursor(cursorX, slot.sx);
    cursorY = LimitCursor(cursorY, slot.sy);
    ShowStatus();
}

void HandleExtendedKey() {
    if (LockKeyActive(kFlagCapsLock)) {
        PaletteModeKey();
    } else if (LockKeyActive(kFlagScrollLock)) {
        ViewModeKey(ReadKey());
    } else {
        CursorModeKey();
    }
}

// Space: the cursor's cell, the plane byte under it and its preview pixel take the pen colour.
// Outside the image the plane byte and the preview pixel take it too, until the next redraw;
// on plane column 80 or row 80 the preview pixel lands on the preview frame, as it did in DOS.
void Paint() {
    EditSlot& slot = Slots[CurrentSlot];
    for (int b = 1; b <= 4; b++) {
        for (int a = 1; a <= 4; a++) {
            PutPixel(int16_t(5 * cursorX + a), int16_t(5 * cursorY + b), uint8_t(PenColour));
        }
    }
    UnderColour = PenColour;
    DrawCursorMarker();
    int column = slot.viewX + cursorX;
    int row = slot.viewY + cursorY;
    int at = row * kPlaneStride + column;
    // FIDELITY 7: only a loaded size above 80 can move the view so far that this lies past the
    // plane's end: the write is dropped then rather than landing outside the plane.
    if (at < kPlaneBytes) slot.plane[at] = uint8_t(PenColour);
    PutPixel(int16_t(185 + column), int16_t(row), uint8_t(PenColour));
}

// "+" and "-": the 8-bit slot number wraps, so "-" on slot 0 gives 255, which becomes 9.
void SwitchSlot(bool next) {
    if (next) {
        CurrentSlot = uint8_t(CurrentSlot + 1);
        if (CurrentSlot > 9) CurrentSlot = 0;
    } else {
        CurrentSlot = uint8_t(CurrentSlot - 1);
        if (CurrentSlot > 250) CurrentSlot = 9;
    }
    RedrawSlot();
    ShowSlotNumber();
}

// The character commands after "U" and Space (commands.h).
void RunCommand(CommandId id) {
    switch (id) {
    case CommandId::Save:
        SaveFace();
        break;
    case CommandId::Load:
        LoadFace();
        break;
    case CommandId::LoadPalette:
        LoadEditorPalette();
        break;
    case CommandId::SetWidth:
        SetImageWidth();
        break;
    case CommandId::SetHeight:
        SetImageHeight();
        break;
    case CommandId::NextSlot:
        SwitchSlot(true);
        break;
    case CommandId::PreviousSlot:
        SwitchSlot(false);
        break;
    case CommandId::MirrorImage:
        MirrorImage();
        break;
    case CommandId::MirrorWindow:
        MirrorWindow();
        break;
    case CommandId::FlipImage:
        FlipImage();
        break;
    case CommandId::FlipWindow:
        FlipWindow();
        break;
    case CommandId::RotateRight:
        RotateRight();
        break;
    case CommandId::RotateLeft:
        RotateLeft();
        break;
    case CommandId::RotateDown:
        RotateDown();
        break;
    case CommandId::RotateUp:
        RotateUp();
        break;
    case CommandId::EraseImage:
        EraseImage();
        break;
    case CommandId::EraseWindow:
        EraseWindow();
        break;
    case CommandId::CopyWindow:
        CopyWindow();
        break;
    case CommandId::PasteWindow:
        PasteWindow();
        break;
    case CommandId::Undo: // FIDELITY 30: undo and redo are additions
        UndoChange();
        break;
    case CommandId::Redo:
        RedoChange();
        break;
    case CommandId::Paint: // the key pass's own, before every other command
    case CommandId::PickUp:
    case CommandId::Quit:
        break;
    }
}

// The cursor marker moves when the pass moved the cursor.
void FollowCursor() {
    if (cursorX == oldCursorX && cursorY == oldCursorY) return;
    PutPixel(int16_t(CellCentre(oldCursorX)), int16_t(CellCentre(oldCursorY)),
             uint8_t(UnderColour));
    UnderColour = GetPixel(int16_t(CellCentre(cursorX)), int16_t(CellCentre(cursorY)));
    DrawCursorMarker();
}

} // namespace

void ViewModeScan(uint8_t scanCode) {
    ViewModeKey(scanCode);
}

void PaintCursorCell() {
    Paint();
}

void MoveCursorMarker() {
    FollowCursor();
}

bool LockKeyActive(uint8_t mask) {
    return (BiosKeyboardFlags() & mask) == mask;
}

void KeyPass() {
    HistoryBeginPass();
    oldCursorX = cursorX;
    oldCursorY = cursorY;
    FillColourBox();

    // FIDELITY 41: the pass waits for a key or a mouse change (editor/mouse.cpp).
    OfferQuitQuestion(); // for the slots as the last pass left them, until the next pass
    if (!MouseWaitForKeyOrChange()) {
        if (HandleMouseChange()) {
            ClearPromptMessage();
            EndSavedStatus();
        }
        HistoryEndPass(StrokeUnderWay());
        return;
    }
    uint8_t key = ReadKey();
    ClearPromptMessage();
    EndSavedStatus();
    HistoryEndStroke(); // a key during a stroke is a step of its own
    if (key == kKeyExtended) HandleExtendedKey();

    const EditorCommand* command = FindEditorCommand(key);
    auto is = [command](CommandId id) { return command && command->id == id; };
    if (is(CommandId::PickUp)) {
        RemoveSwatchMarker();
        PenColour = UnderColour;
    }
    DrawSwatchMarker();
    if (is(CommandId::Paint)) Paint();
    if (command) RunCommand(command->id);
    FollowCursor();
    HistoryEndPass(false);

    if (is(CommandId::Quit)) {
        TextMode(LastMode());
        Halt(0);
    }
}

void RunKeyLoop() {
    ShowModeStatus();
    for (;;) KeyPass();
}
