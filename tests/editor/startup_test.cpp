// The editor's start-up screen and state, in-process and through the real mobedit.
#include <gtest/gtest.h>

#include <string>

#include "editor/screen.h"
#include "editor/slots.h"
#include "facelib/display.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "tests/editor/editor_harness.h"
#include "tests/support/run_program.h"

namespace {

bool InBox(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

// The whole start-up screen: grid lines, black cells, the two markers, the swatches, the
// preview frame, the status lines and the slot number, and black everywhere else.
void ExpectStartupScreen(const uint8_t* pixels) {
    auto at = [pixels](int x, int y) { return pixels[y * 320 + x]; };
    int wrong = 0;
    for (int y = 0; y < 200 && wrong < 10; y++) {
        for (int x = 0; x < 320 && wrong < 10; x++) {
            int expected = 0;
            if (x <= 180 && y <= 180 && (x % 5 == 0 || y % 5 == 0)) expected = 20;
            if (x == 2 && y == 2) expected = 100;
            if (InBox(x, y, 210, 100, 289, 179)) expected = 16 * ((x - 210) / 5) + (y - 100) / 5;
            if (x == 212 && y == 102) expected = 100;
            if ((y == 80 && x >= 185 && x <= 264) || ((x == 184 || x == 265) && y <= 80)) {
                expected = 17;
            }
            // The status lines and the slot number are read as text below.
            if (InBox(x, y, 272, 8, 319, 23) || InBox(x, y, 272, 32, 319, 47)) continue;
            if (InBox(x, y, 192, 144, 199, 151)) continue;
            if (at(x, y) != expected) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(at(x, y))
                              << ", expected " << expected;
                wrong++;
            }
        }
    }
    EXPECT_EQ(StatusLine(pixels, 2), "X=0");
    EXPECT_EQ(StatusLine(pixels, 3), "Y=0");
    EXPECT_EQ(StatusLine(pixels, 5), "SX=80");
    EXPECT_EQ(StatusLine(pixels, 6), "SY=80");
    EXPECT_EQ(TextAt(pixels, 25, 19, 1), "0");
    // Text in colour 15 and nothing else in those cells.
    for (int y = 8; y < 48; y++) {
        for (int x = 272; x < 320; x++) {
            ASSERT_TRUE(at(x, y) == 0 || at(x, y) == 15) << x << ", " << y;
        }
    }
}

TEST(EditorStartup, DrawsTheStartupScreen) {
    StartEditor();
    ExpectStartupScreen(VideoMemory);
}

TEST(EditorStartup, SetsUpSlotsAndDrawingState) {
    StartEditor();
    EXPECT_EQ(CurrentSlot, 0);
    EXPECT_EQ(PenColour, 0);
    EXPECT_EQ(UnderColour, 0);
    EXPECT_EQ(cursorX, 0);
    EXPECT_EQ(cursorY, 0);
    for (int i = 0; i < kSlotCount; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Slots[i].sx, 80);
        EXPECT_EQ(Slots[i].sy, 80);
        EXPECT_EQ(Slots[i].viewX, 0);
        EXPECT_EQ(Slots[i].viewY, 0);
        ASSERT_NE(Slots[i].plane, nullptr);
        for (int b = 0; b < kPlaneBytes; b++) ASSERT_EQ(Slots[i].plane[b], 0) << b;
        for (int j = 0; j < i; j++) EXPECT_NE(Slots[i].plane, Slots[j].plane);
    }
    // The unit's two buffers and the ten planes.
    EXPECT_EQ(HeapUsed(), 2u * 64000 + 10u * 8645);
    EXPECT_EQ(BiosGetMode(), kModeGraphics);
}

TEST(EditorStartup, StoresTheTextAttributeWhole) {
    HeapReleaseAllForTest();
    PlatformStartHeadlessForTest(1);
    SetExitTrap(true);
    SetTextAttr(0x1E); // yellow on blue
    FaceGraphicsStartup();
    EditorStartup();
    EXPECT_EQ(GetTextAttr(), 15);
}

TEST(EditorStartup, EndsWithHeapOverflowWhenAPlaneCannotBeHad) {
    HeapReleaseAllForTest();
    PlatformStartHeadlessForTest(1);
    SetExitTrap(true);
    FaceGraphicsStartup();
    SetHeapLimit(2 * 64000 + 9 * 8645 + 8644); // the tenth plane does not fit
    try {
        EditorStartup();
        FAIL() << "EditorStartup returned";
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 203);
    }
    SetHeapLimit(0);
}

// The real program, headless: the screen the first key pass waits on, then Esc.
TEST(Mobedit, ShowsTheStartupScreenAndEndsWithEscape) {
    std::string dir = MakeTempDir("mobedit-start");
    WriteTextFile(dir + "/keys.txt", "dump start.dump\nkey Esc\n");
    ProgramRun run = RunProgram(MOBEDIT_PATH, {"--headless", "--script", "keys.txt"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    ScreenDump dump;
    ASSERT_TRUE(ReadScreenDump(dir + "/start.dump", &dump));
    ExpectStartupScreen(dump.pixels);
}

TEST(Mobedit, EndsWith255OnCtrlBreak) {
    std::string dir = MakeTempDir("mobedit-break");
    WriteTextFile(dir + "/keys.txt", "key Right\nbreak\n");
    ProgramRun run = RunProgram(MOBEDIT_PATH, {"--headless", "--script", "keys.txt"}, dir);
    EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
    EXPECT_EQ(run.out.find("Runtime error"), std::string::npos) << run.out;
}

TEST(Mobedit, ReportsHeapOverflowForTheSlotPlanes) {
    std::string dir = MakeTempDir("mobedit-heap");
    WriteTextFile(dir + "/keys.txt", "key Esc\n");
    ProgramRun run = RunProgram(
        MOBEDIT_PATH, {"--headless", "--script", "keys.txt", "--heap-limit", "150000"}, dir);
    EXPECT_EQ(run.exitCode, 203);
    EXPECT_NE(run.out.find("Runtime error 203 at "), std::string::npos) << run.out;
}

} // namespace
