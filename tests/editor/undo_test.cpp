// Undo and redo (Ctrl+Z, Ctrl+Y) of every kind of change to a slot, their depth, their
// per-slot histories, and the unsaved-work keeper that hands changed slots to the rescue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/screen.h"
#include "editor/slots.h"
#include "editor/unsaved.h"
#include "platform/rescue.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "tests/editor/editor_harness.h"
#include "tests/support/run_program.h"

namespace {

constexpr char kUndo = 26, kRedo = 25;

using Bytes = std::vector<uint8_t>;

Bytes Screen() {
    return Bytes(VideoMemory, VideoMemory + kScreenBytes);
}
Bytes PlaneOf(int slot) {
    return Bytes(Slots[slot].plane, Slots[slot].plane + kPlaneBytes);
}

// Pixels that differ outside the colour box and the swatch panel, which show the pen colour:
// that is the user's, not the slot's, and undo leaves it as it finds it. With insideOnly, grid
// cells that show plane bytes outside slot 0's image are left out too: the first redraw after a
// size change paints them before it trims the plane, so they keep the old pixels until the next.
int SlotScreenDifferences(const Bytes& a, const Bytes& b, bool insideOnly = false) {
    int differences = 0;
    const EditSlot& slot = Slots[0];
    for (int y = 0; y < kScreenHeight; y++)
        for (int x = 0; x < kScreenWidth; x++) {
            bool colourBox = x >= 184 && x <= 205 && y >= 160 && y <= 180;
            bool swatches = x >= 210 && x <= 289 && y >= 100 && y <= 179;
            bool outside = x < 180 && y < 180 &&
                           (slot.viewX + x / 5 >= slot.sx || slot.viewY + y / 5 >= slot.sy);
            if (insideOnly && outside) continue;
            if (!colourBox && !swatches && a[y * kScreenWidth + x] != b[y * kScreenWidth + x])
                differences++;
        }
    return differences;
}

// Slot 0 with a pattern in every plane byte, trimmed and shown by a redraw, the view at (2, 3)
// and the cursor on cell (4, 5), and a key pass that changes nothing.
void PrepareSlot() {
    StartEditor();
    FillPlaneWithPattern(Slots[0].plane);
    Slots[0].viewX = 2;
    Slots[0].viewY = 3;
    PutPixel(int16_t(CellCentre(cursorX)), int16_t(CellCentre(cursorY)), uint8_t(UnderColour));
    cursorX = 4;
    cursorY = 5;
    RedrawSlot();
    std::memset(ScratchPlane, 0xEE, kPlaneBytes); // a clipboard unlike the window
    Press('a');
}

void TypeLine(const std::string& text) {
    ASSERT_TRUE(UseScriptText(("type " + text + "\nkey Enter\n").c_str()));
}

TEST(Undo, GivesBackEveryKindOfChangeAndRedoMakesItAgain) {
    std::string dir = MakeTempDir("undo-load");
    Bytes face{12, 7};
    for (int i = 0; i < 12 * 7; i++) face.push_back(uint8_t(200 + i % 50));
    WriteFileBytes(dir + "/in.fac", face);
    struct Change {
        const char* what;
        std::string keys; // typed one key pass each
        std::string line; // a typed line for the command's prompt
    };
    const Change changes[] = {
        {"paint", " ", ""},
        {"mirror image", "H", ""},
        {"mirror window", "h", ""},
        {"flip image", "V", ""},
        {"flip window", "v", ""},
        {"rotate right", "]", ""},
        {"rotate left", "[", ""},
        {"rotate down", ".", ""},
        {"rotate up", ",", ""},
        {"erase image", "E", ""},
        {"erase window", "e", ""},
        {"paste", "p", ""},
        {"load", "L", dir + "/in.fac"},
        {"width", "X", "20"},
        {"height", "y", "33"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        PrepareSlot();
        PenColour = 7; // unlike the cell under the cursor, so that painting changes it
        Press('a');
        Bytes screenBefore = Screen(), planeBefore = PlaneOf(0);
        uint8_t sx = Slots[0].sx, sy = Slots[0].sy, viewX = Slots[0].viewX;
        if (!change.line.empty()) TypeLine(change.line);
        for (char key : change.keys) Press(key);
        Bytes screenAfter = Screen(), planeAfter = PlaneOf(0);
        ASSERT_TRUE(planeAfter != planeBefore || Slots[0].sx != sx || Slots[0].sy != sy)
            << "the change changed nothing";
        int16_t cursorAfterX = cursorX, cursorAfterY = cursorY;

        int16_t pen = PenColour;
        Press(kUndo);
        EXPECT_EQ(PenColour, pen) << "undo keeps the pen";
        EXPECT_EQ(cursorX, cursorAfterX) << "the cursor stays where it is";
        EXPECT_EQ(cursorY, cursorAfterY);
        EXPECT_EQ(PlaneOf(0), planeBefore);
        EXPECT_EQ(Slots[0].sx, sx);
        EXPECT_EQ(Slots[0].sy, sy);
        EXPECT_EQ(Slots[0].viewX, viewX);
        // Load put the cursor on cell (0, 0), where it stays: its marker and the status lines
        // show that, and only that, differently from before.
        if (change.keys != "L") {
            EXPECT_EQ(SlotScreenDifferences(Screen(), screenBefore), 0);
        }

        Press(kRedo);
        EXPECT_EQ(PlaneOf(0), planeAfter);
        EXPECT_EQ(SlotScreenDifferences(Screen(), screenAfter, true), 0);
    }
}

TEST(Undo, ReachesBack256StepsPerSlotAndANewChangeEndsTheRedo) {
    StartEditor();
    // 300 paints, each on a cell of its own in a colour of its own.
    std::vector<Bytes> planes{PlaneOf(0)};
    for (int i = 0; i < 300; i++) {
        PenColour = int16_t(1 + i % 250);
        cursorX = int16_t(i % 36);
        cursorY = int16_t(i / 36);
        Press(' ');
        planes.push_back(PlaneOf(0));
    }
    // Slot 1 has a history of its own, which does not touch slot 0's.
    Press('+');
    PenColour = 9;
    Press(' ');
    Press(kUndo);
    EXPECT_EQ(PlaneOf(1), Bytes(kPlaneBytes, 0));
    Press('-');

    for (int i = 0; i < 260; i++) Press(kUndo); // the last four find nothing more to undo
    EXPECT_EQ(PlaneOf(0), planes[300 - 256]);
    for (int i = 0; i < 10; i++) Press(kRedo);
    EXPECT_EQ(PlaneOf(0), planes[300 - 256 + 10]);
    Press('E');
    Bytes erased = PlaneOf(0);
    Press(kRedo); // nothing left to redo after a new change
    EXPECT_EQ(PlaneOf(0), erased);
    Press(kUndo);
    EXPECT_EQ(PlaneOf(0), planes[300 - 256 + 10]);
}

// A slot changed since it was last on disk is held by the rescue as the face Save would write;
// once saved, loaded or undone back to that face it is not.
TEST(UnsavedWork, TheRescueHoldsExactlyTheChangedSlots) {
    std::string dir = MakeTempDir("unsaved");
    StartEditor();
    uint32_t count = 0;
    EXPECT_EQ(RescueHeld(0, &count), nullptr) << "an unchanged slot";
    PenColour = 5;
    Press(' ');
    const uint8_t* held = RescueHeld(0, &count);
    ASSERT_NE(held, nullptr);
    uint8_t face[kLargestFaceFile];
    int length = SlotFaceBytes(0, face);
    EXPECT_EQ(Bytes(held, held + count), Bytes(face, face + length));
    EXPECT_EQ(face[2], 5);
    Press(kUndo);
    EXPECT_EQ(RescueHeld(0, &count), nullptr) << "back as it started";
    Press(kRedo);
    EXPECT_NE(RescueHeld(0, &count), nullptr);

    TypeLine(dir + "/saved.fac");
    Press('S');
    EXPECT_EQ(RescueHeld(0, &count), nullptr) << "saved";
    TypeLine("10");
    Press('X');
    held = RescueHeld(0, &count);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(count, 2u + 10 * 80) << "the face at its new width";
    Press(kUndo);
    EXPECT_EQ(RescueHeld(0, &count), nullptr) << "back as saved";
    EXPECT_EQ(RescueHeld(1, &count), nullptr);
}

} // namespace
