// Fuzz target: the whole editor, in this process, headless. The input is a key sequence (byte
// 0 picks an extended key, byte 255 then a byte set the lock states, byte 254 then three bytes
// a mouse line (MouseLine); "/" is typed as "_" so
// that every file name stays in the private working folder, which holds a face, a short face, a
// palette, a short palette, a read-only face and a folder). After every key pass: every slot
// 1..80 wide and high with its view at most 45, its plane where it was, the cursor on a grid
// cell, the pen colour a colour, the current slot 0..9. The run must end on Esc, on the used-up
// keys, or with one of the errors the commands can meet.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "editor/keyloop.h"
#include "editor/screen.h"
#include "editor/slots.h"
#include "facelib/display.h"
#include "fuzz/fuzz_support.h"
#include "platform/testing.h"

namespace {

void MakeFolder() {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path())) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(entry.path());
    }
    std::string face = {10, 5};
    for (int i = 0; i < 50; i++) face += char(i * 5);
    FuzzWriteFile("a", face);
    FuzzWriteFile("b", face.substr(0, 23));
    FuzzWriteFile("p", std::string(768, '\x15'));
    FuzzWriteFile("q", std::string(700, '\x2A'));
    FuzzWriteFile("r", face);
    chmod("r", 0444);
    mkdir("d", 0755);
}

// A mouse line from three bytes: the kind, then a point on the screen (a drag goes from it to
// its mirror image, so that it crosses the grid, the preview and the swatches).
std::string MouseLine(const uint8_t* data, size_t size) {
    uint8_t kind = size > 0 ? data[0] : 0, a = size > 1 ? data[1] : 0, b = size > 2 ? data[2] : 0;
    int x = a * 320 / 256, y = b * 200 / 256;
    std::string point = std::to_string(x) + " " + std::to_string(y);
    std::string button = kind & 8 ? " right" : "";
    switch (kind % 8) {
    case 0:
        return "mouse " + point + "\n";
    case 1:
    case 2:
        return "click " + point + button + "\n";
    case 3:
        return "drag " + point + " " + std::to_string(319 - x) + " " + std::to_string(199 - y) +
               button + "\n";
    case 4:
        return "press" + button + "\n";
    case 5:
        return "release" + button + "\n";
    case 6:
        return "wheel " + std::to_string(int(b) - 128) + "\n";
    default:
        return "hwheel " + std::to_string(int(b) - 128) + "\n";
    }
}

void CheckState(uint8_t* const planes[kSlotCount]) {
    FUZZ_CHECK(CurrentSlot < kSlotCount);
    for (int i = 0; i < kSlotCount; i++) {
        const EditSlot& slot = Slots[i];
        FUZZ_CHECK(slot.sx >= 1 && slot.sx <= 80 && slot.sy >= 1 && slot.sy <= 80);
        FUZZ_CHECK(slot.viewX <= 45 && slot.viewY <= 45);
        FUZZ_CHECK(slot.plane == planes[i]);
    }
    FUZZ_CHECK(cursorX >= 0 && cursorX < kGridCells && cursorY >= 0 && cursorY < kGridCells);
    FUZZ_CHECK(PenColour >= 0 && PenColour <= 255);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 3000) return 0;
    std::string script;
    for (size_t at = 0; at < size;) {
        if (data[at] == 255) {
            uint8_t locks = at + 1 < size ? data[at + 1] : 0;
            script += locks & 1 ? "caps on\n" : "caps off\n";
            script += locks & 2 ? "scroll on\n" : "scroll off\n";
            at += 2;
        } else if (data[at] == 254) {
            script += MouseLine(data + at + 1, size - at - 1);
            at += 4;
        } else if (data[at] == '/') {
            script += "key 95\n";
            at += 1;
        } else {
            at += FuzzKeyLine(data + at, size - at, &script);
        }
    }

    FuzzWorkFolder();
    MakeFolder();
    FuzzFreshPc(1);
    FUZZ_CHECK(UseScriptText(script.c_str()));
    int exitCode = -1;
    try {
        FaceGraphicsStartup();
        EditorStartup();
        uint8_t* planes[kSlotCount];
        for (int i = 0; i < kSlotCount; i++) planes[i] = Slots[i].plane;
        CheckState(planes);
        for (;;) {
            KeyPass();
            CheckState(planes);
        }
    } catch (const ProgramEnded& ended) {
        exitCode = ended.exitCode;
    }
    // Esc, keys used up, Ctrl-Break; a short face or palette file (100), a bad number (106),
    // a name that cannot be created (3 path not found, 5 access denied).
    FUZZ_CHECK(exitCode == 0 || exitCode == 1 || exitCode == 255 || exitCode == 100 ||
               exitCode == 106 || exitCode == 3 || exitCode == 5);
    return 0;
}
