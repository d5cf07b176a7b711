// File and size commands: Save, Load and Palette Load of the current slot and the editor's
// palette, the width and height commands, and the file-name prompt, the prompt-area clear and
// the failure messages that they share.
//
// No failure of these commands ends the program (DOS ended it with the run-time error report,
// and ten slots of unsaved work with it): each leaves the slot, the palette and the files as
// they were and says on the prompt area what went wrong.
#include "editor/filecmds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/screen.h"
#include "editor/slots.h"
#include "editor/status.h"
#include "editor/unsaved.h"
#include "facelib/display.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

constexpr int kFileNameCapacity = 256; // up to 255 characters, as the DOS string held
constexpr int kLargestSize = 80;
constexpr int kVisibleColumns = 40;

// Face files share one handle, palette files have their own; each is open only inside its
// command.
DosFile FaceFile;
DosFile PaletteFile;

char FileName[kFileNameCapacity];

bool MessageShown; // a message is on the prompt area until the next key the editor reads

// "<command> failed: error 003, path not found", on a prompt area cleared of the typed name.
void ShowFailure(const char* command, uint16_t error) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed: error %03u, %s", command, unsigned(error),
                  DosErrorMeaning(error));
    ShowPromptMessage(text);
}

// Shared by the width and height commands: reads a number and keeps the size in 1..80. As on the
// PC, nothing is redrawn: the grid and preview keep the former size until the next RedrawSlot,
// so narrowing and widening again before that brings the former pixels back. The screen shows
// no prompt, as on the PC; the host's status line says what is asked. ask: what the line is
// ("Width:"), for a host that offers a number field of its own; name: what is set ("Width").
void SetImageSize(uint8_t* size, const char* ask, const char* name, const char* question) {
    GotoXY(1, 24);
    ShowPromptStatus(question);
    WithdrawQuitQuestion(); // Esc erases the typed line
    PlatformAskLine(ask, true);
    int32_t n = 0;
    char token[33];
    NumberRead read = ReadConsoleNumber(&n, token);
    ConsoleSkipLine();
    OfferQuitQuestion();
    ShowModeStatus();
    if (read == NumberRead::None) {
        // FIDELITY 52: Enter on an empty line cancels the command, as at the file prompts.
        ClearPromptArea();
        return;
    }
    if (read == NumberRead::Invalid) {
        // FIDELITY 28: an invalid number (error 106 on DOS) leaves the size as it was.
        char text[64];
        std::snprintf(text, sizeof text, "Invalid number: %s", token);
        ShowPromptMessage(text);
        return;
    }
    // DOS's rule, kept: the size is the number's low byte, 81 to 255 give 80 and 0 gives 1, so
    // 300 gives 44 and 200 gives 80. The status line says so whenever it changed the number.
    uint8_t value = uint8_t(uint32_t(n) & 0xFF);
    if (value > kLargestSize) value = kLargestSize;
    if (value == 0) value = 1;
    *size = value;
    ClearPromptArea();
    ShowStatus();
    if (n != value) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "%s %ld is taken as %u: sizes wrap at 256, then 81 to 255 give 80 and 0 "
                      "gives 1",
                      name, long(n), unsigned(value));
        ShowResultStatus(text);
    }
}

// Reads the whole face file into bytes: its two sizes, then the rows those give. DosOk, a DOS
// error number, or kNotAFace for sizes that do not fit a slot.
constexpr uint16_t kNotAFace = 0xFFFF;
uint16_t ReadFaceFile(uint8_t* bytes) {
    uint16_t result = FileOpen(&FaceFile, FileName);
    if (result != DosOk) return result;
    result = FileRead(&FaceFile, bytes, 2);
    // FIDELITY 5: a width or height of 0 or above 80 does not fit the slot (the grid, the
    // preview and the rotations expect 1..80, and a plane row holds 91 bytes): such a file is
    // refused and the slot kept, where the original took both sizes as they stood.
    if (result == DosOk &&
        (bytes[0] < 1 || bytes[0] > kLargestSize || bytes[1] < 1 || bytes[1] > kLargestSize))
        result = kNotAFace;
    if (result == DosOk) result = FileRead(&FaceFile, bytes + 2, uint32_t(bytes[0] * bytes[1]));
    uint16_t closed = FileClose(&FaceFile);
    return result != DosOk ? result : closed;
}

// A file prompt, with its question and how to cancel it on the host's status line while the
// name is typed.
void AskFileName(const char* prompt, const char* question) {
    ShowPromptStatus(question);
    WithdrawQuitQuestion(); // Esc erases the typed line
    PromptFileName(prompt, FileName, kFileNameCapacity);
    OfferQuitQuestion();
    ShowModeStatus();
}

// The palette file name, read whole: DosOk with its 768 bytes in *loaded, or the DOS error.
uint16_t ReadPaletteFile(const char* name, Palette* loaded) {
    uint16_t result = FileOpen(&PaletteFile, name);
    if (result != DosOk) return result;
    result = FileRead(&PaletteFile, loaded, sizeof *loaded);
    uint16_t closed = FileClose(&PaletteFile);
    return result != DosOk ? result : closed;
}

// A name longer than the file services take: refused, with the limit, before any file is
// touched (the slot stays unsaved).
bool RefusedAsTooLong(const char* command) {
    if (std::strlen(FileName) <= size_t(kDosNameLength)) return false;
    char text[96];
    std::snprintf(text, sizeof text, "%s failed: name over %d characters", command, kDosNameLength);
    ShowPromptMessage(text);
    return true;
}

} // namespace

const char* DosErrorMeaning(uint16_t error) {
    switch (error) {
    case DosFileNotFound:
        return "file not found";
    case DosPathNotFound:
        return "path not found";
    case DosTooManyOpenFiles:
        return "too many open files";
    case DosAccessDenied:
        return "access denied";
    case DosDiskReadError:
        return "disk read error";
    case DosDiskWriteError:
        return "disk write error";
    case DosFileNotOpen:
        return "file not open";
    case DosInvalidNumber:
        return "invalid numeric format";
    case DosCriticalError:
        return "disk write-protected";
    case DosCriticalError + 2:
        return "drive not ready";
    case DosLockViolation:
        return "another program is writing it";
    case DosGeneralFailure:
        return "general failure";
    default:
        return error > DosCriticalError ? "critical error" : "error";
    }
}

void PromptFileName(const char* prompt, char* name, int capacity) {
    GotoXY(1, 24);
    ConsoleWrite(prompt);
    PlatformAskLine(prompt, false);
    ConsoleReadLine(name, capacity);
}

void ClearPromptArea() {
    for (int x = 0; x < 320; x++) {
        for (int y = 182; y < 200; y++) {
            PutPixel(int16_t(x), int16_t(y), 0);
        }
    }
}

void ShowPromptMessage(const char* text) {
    ClearPromptArea();
    int length = int(std::strlen(text));
    int cut = length;
    if (length > kVisibleColumns) {
        // At the last ", " that leaves the first part within the row, else at the last blank.
        cut = kVisibleColumns - 1;
        while (cut > 0 && !(text[cut] == ',' && text[cut + 1] == ' ')) cut--;
        if (cut > 0) {
            cut++;
        } else {
            cut = kVisibleColumns;
            while (cut > 0 && text[cut] != ' ') cut--;
            if (cut == 0) cut = kVisibleColumns;
        }
    }
    GotoXY(1, 24);
    ConsoleWrite(std::string_view(text, size_t(cut)));
    if (cut < length) {
        const char* rest = text + cut;
        while (*rest == ' ') rest++;
        GotoXY(1, 25);
        ConsoleWrite(std::string_view(rest, std::min(std::strlen(rest), size_t(kVisibleColumns))));
    }
    MessageShown = true;
}

void ClearPromptMessage() {
    if (!MessageShown) return;
    MessageShown = false;
    ClearPromptArea();
}

void SaveFace() {
    AskFileName("Save:", "Save: type a file name and Enter (Enter alone cancels)");
    // FIDELITY 2: an empty name would have the file layer write the face to standard output:
    // Enter at once cancels the command instead.
    if (FileName[0] == 0) {
        ClearPromptArea();
        return;
    }
    if (RefusedAsTooLong("Save")) return;
    uint8_t bytes[kLargestFaceFile];
    int count = SlotFaceBytes(CurrentSlot, bytes);
    // The file services write into a temporary file and put it in place at the close, so a
    // failure at any step leaves the old file as it was and no other file behind.
    uint16_t result = FileCreate(&FaceFile, FileName);
    if (result == DosOk) {
        result = FileWrite(&FaceFile, bytes, uint32_t(count));
        uint16_t closed = FileClose(&FaceFile);
        if (result == DosOk) result = closed;
    }
    // FIDELITY 27: a failed Save carries on, where DOS ended the program and lost the slots.
    if (result != DosOk) {
        ShowFailure("Save", result);
        return;
    }
    MarkSlotOnDisk(CurrentSlot, bytes, count);
    ShowSavedStatus(FileName, bytes[0], bytes[1]);
    // FIDELITY 56: a replaced file keeps its access control list and extended attributes; where
    // the file system would not take them, the Save still counts and says what was lost.
    if (*FileCloseLoss()) {
        char text[96];
        std::snprintf(text, sizeof text, "Saved without %s", FileCloseLoss());
        ShowPromptMessage(text);
        return;
    }
    ClearPromptArea();
}

void LoadFace() {
    AskFileName("Load:", "Load: type a face file's name and Enter (Enter alone cancels)");
    // FIDELITY 2: Enter at once cancels the command (the file layer would read standard input).
    if (FileName[0] == 0) {
        ClearPromptArea();
        return;
    }
    // FIDELITY 29: the whole file is read and checked before anything changes, so a file that
    // cannot be opened, a refused size or a file shorter than its sizes say (error 100) leaves
    // the slot, the cursor, the view and the pen as they were; the steps after a read that
    // worked follow as on DOS.
    uint8_t bytes[kLargestFaceFile];
    // FIDELITY 69: a name longer than the file services take is refused before any file is
    // touched, and ends as any other failed Load (its Enter may have scrolled the screen).
    bool tooLong = std::strlen(FileName) > size_t(kDosNameLength);
    uint16_t result = tooLong ? uint16_t(DosPathNotFound) : ReadFaceFile(bytes);
    EditSlot* slot = &Slots[CurrentSlot];
    if (result == DosOk) {
        slot->sx = bytes[0];
        slot->sy = bytes[1];
        for (int r = 0; r < slot->sy; r++)
            std::memcpy(slot->plane + r * kPlaneStride, bytes + 2 + r * slot->sx, slot->sx);
        MarkSlotOnDisk(CurrentSlot, bytes, 2 + bytes[0] * bytes[1]);
        cursorX = 0;
        cursorY = 0;
        oldCursorX = 0;
        oldCursorY = 0;
        slot->viewX = 0;
        slot->viewY = 0;
    }
    // The redraw follows a failure too: a name long enough to reach row 25 scrolled the screen
    // at its Enter. It would take the pen colour from the cell under the cursor, which only a
    // Load that worked does.
    int16_t pen = PenColour;
    RedrawSlot();
    ShowSlotNumber();
    if (result == DosOk) {
        ClearPromptArea();
        return;
    }
    PenColour = pen;
    DrawSwatchMarker();
    if (tooLong) {
        RefusedAsTooLong("Load");
    } else if (result == kNotAFace) {
        char text[64];
        std::snprintf(text, sizeof text, "Load failed: a face of %u x %u, not 1..80", bytes[0],
                      bytes[1]);
        ShowPromptMessage(text);
    } else {
        ShowFailure("Load", result);
    }
}

void LoadEditorPalette() {
    AskFileName("Palette Load:",
                "Palette Load: type a palette file's name and Enter (Enter alone cancels)");
    // FIDELITY 2: Enter at once cancels the command (the file layer would read standard input).
    if (FileName[0] == 0) {
        ClearPromptArea();
        return;
    }
    if (RefusedAsTooLong("Palette Load")) return;
    // The palette changes only when the whole file was read; a file that cannot be opened or
    // read leaves EditorPalette as it was, and the upload still follows.
    Palette loaded;
    uint16_t result = ReadPaletteFile(FileName, &loaded);
    // FIDELITY 29: a short file (error 100 on DOS) leaves the palette too, and says so.
    if (result == DosOk) EditorPalette = loaded;
    SetPalette(EditorPalette);
    if (result == DosOk)
        ClearPromptArea();
    else
        ShowFailure("Palette Load", result);
}

void SetImageWidth() {
    SetImageSize(&Slots[CurrentSlot].sx, "Width:", "Width",
                 "Width: type 1 to 80 and Enter (Enter alone cancels)");
}

void SetImageHeight() {
    SetImageSize(&Slots[CurrentSlot].sy, "Height:", "Height",
                 "Height: type 1 to 80 and Enter (Enter alone cancels)");
}

// FIDELITY 51: the editor starts in the colours the show draws in, those of x.col in the
// current folder; the DOS editor showed the adapter's default colours until a Palette Load, so
// that its yellow was the show's pink.
void LoadStartPalette() {
    Palette loaded;
    if (ReadPaletteFile("x.col", &loaded) != DosOk) return; // missing, short: silently not
    EditorPalette = loaded;
    SetPalette(EditorPalette);
}
