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

// Checks the in-process drawing with the same helper that later checks the real program's dump, so
// both must give one screen.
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
        // An assertion, so that a dirty plane ends the test at its first wrong byte instead of
        // reporting thousands.
        for (int b = 0; b < kPlaneBytes; b++) ASSERT_EQ(Slots[i].plane[b], 0) << b;
        // Compares each plane with those of the lower slots, which covers each pair once; a shared
        // plane would let one slot's edits show in another.
        for (int j = 0; j < i; j++) EXPECT_NE(Slots[i].plane, Slots[j].plane);
    }
    // The unit's two buffers and the ten planes.
    EXPECT_EQ(HeapUsed(), 2u * 64000 + 10u * 8645);
    EXPECT_EQ(BiosGetMode(), kModeGraphics);
}

TEST(EditorStartup, StoresTheTextAttributeWhole) {
    ResetPcForTest(1);
    SetExitTrap(true);
    // 0x1E has a background of 1. Had start-up replaced just the foreground, the result would be
    // 0x1F and not 15.
    SetTextAttr(0x1E); // yellow on blue
    FaceGraphicsStartup();
    EditorStartup();
    EXPECT_EQ(GetTextAttr(), 15);
}

TEST(EditorStartup, EndsWithHeapOverflowWhenAPlaneCannotBeHad) {
    ResetPcForTest(1);
    SetExitTrap(true);
    FaceGraphicsStartup();
    // 214449 bytes in all, one less than the two buffers and ten planes take.
    SetHeapLimit(2 * 64000 + 9 * 8645 + 8644); // the tenth plane does not fit
    EXPECT_EQ(ExitCodeOf(EditorStartup), 203); // -1: EditorStartup returned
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
    // The script has no Esc, so the exit code can come from the break alone.
    WriteTextFile(dir + "/keys.txt", "key Right\nbreak\n");
    ProgramRun run = RunProgram(MOBEDIT_PATH, {"--headless", "--script", "keys.txt"}, dir);
    EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
    // A break ends the program without the runtime error message that a heap overflow prints.
    EXPECT_EQ(run.out.find("Runtime error"), std::string::npos) << run.out;
}

TEST(Mobedit, ReportsHeapOverflowForTheSlotPlanes) {
    std::string dir = MakeTempDir("mobedit-heap");
    WriteTextFile(dir + "/keys.txt", "key Esc\n");
    // The two buffers take 128000 of the 150000 bytes. Two planes of 8645 fit into the remaining
    // 22000 and the third does not, so the failure falls among the planes and not in the buffers.
    ProgramRun run = RunProgram(
        MOBEDIT_PATH, {"--headless", "--script", "keys.txt", "--heap-limit", "150000"}, dir);
    EXPECT_EQ(run.exitCode, 203);
    EXPECT_NE(run.out.find("Runtime error 203 at "), std::string::npos) << run.out;
}

} // namespace
