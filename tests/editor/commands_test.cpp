// The command table: each character key reaches its own command (case-sensitive where the table
// says so), and Caps Lock turns the letter keys of the window commands into the image commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/screen.h"
#include "editor/slots.h"
#include "tests/editor/editor_harness.h"
#include "tests/support/run_program.h"

namespace {

// A 40 x 3 image, wider than the window, so that image and window commands differ.
uint8_t Start(int r, int c) {
    // Rows hold 1 to 40, 51 to 90 and 101 to 140, so no two cells share a value and none is 0: a
    // moved cell shows where it came from, and an erased one can't pass for image.
    return uint8_t(1 + 50 * r + c);
}

// Writes the pixels straight into slot 0 of a fresh editor and redraws last, so that the screen
// matches the plane before a key is pressed.
void SetUpWideImage() {
    StartEditor();
    EditSlot& slot = Slots[0];
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 40; c++) slot.plane[r * kPlaneStride + c] = Start(r, c);
    }
    slot.sx = 40;
    slot.sy = 3;
    RedrawSlot();
}

// Inside this unnamed namespace the name hides the harness's function Pixel.
struct Pixel {
    int row, column, value;
};

TEST(CommandTable, EachKeyReachesItsCommand) {
    struct Case {
        char key;
        const char* what;
        std::vector<Pixel> expected;
    };
    // The window is 36 cells wide (180 pixels of 5 each), so the checks sit on both sides of
    // column 36. For 'h', column 0 takes the 36 of column 35 while column 36 keeps 37; 'H' brings
    // the 40 of column 39 to column 0. 'v' turns over all 36 window rows, not the 3 of the image,
    // so rows 0 and 2 receive blanks.
    const std::vector<Case> cases = {
        {'H', "mirror the image", {{0, 0, 40}, {0, 39, 1}, {2, 0, 140}}},
        {'h', "mirror the window", {{0, 0, 36}, {0, 35, 1}, {0, 36, 37}, {0, 39, 40}}},
        {'V', "flip the image", {{0, 0, 101}, {2, 0, 1}, {1, 5, 56}}},
        {'v', "flip the window", {{0, 0, 0}, {2, 0, 0}, {0, 39, 40}}},
        {']', "rotate right", {{0, 0, 40}, {0, 1, 1}, {0, 39, 39}}},
        {'[', "rotate left", {{0, 0, 2}, {0, 39, 1}}},
        {'.', "rotate down", {{0, 0, 101}, {1, 0, 1}, {2, 0, 51}}},
        {',', "rotate up", {{0, 0, 51}, {1, 0, 101}, {2, 0, 1}}},
        {'E', "erase the image", {{0, 0, 0}, {0, 39, 0}, {2, 39, 0}}},
        {'e', "erase the window", {{0, 0, 0}, {0, 35, 0}, {0, 36, 37}, {2, 39, 140}}},
        {'p', "paste", {{0, 0, 7}, {0, 35, 7}, {0, 36, 37}, {2, 35, 7}}},
        {'c', "copy: no change", {{0, 0, 1}, {0, 39, 40}, {2, 39, 140}}},
        {'C', "no command", {{0, 0, 1}, {0, 39, 40}}},
        {'P', "no command", {{0, 0, 1}, {0, 39, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << ": " << c.what);
        // Each key starts from a fresh image; otherwise the expected values would depend on the
        // cases before it.
        SetUpWideImage();
        // Gives paste a recognisable 7 to bring in, a value that none of the checked cells holds
        // beforehand.
        memset(ScratchPlane, 7, sizeof ScratchPlane);
        Press(c.key);
        for (const Pixel& p : c.expected) {
            EXPECT_EQ(Slots[0].plane[p.row * kPlaneStride + p.column], p.value)
                << "row " << p.row << " column " << p.column;
        }
    }
}

// The clipboard starts as all 7, so the 0 expected in row 3 proves that copy also wrote the
// window's blank rows below the image.
TEST(CommandTable, CopyFillsTheClipboardWithTheWindow) {
    SetUpWideImage();
    memset(ScratchPlane, 7, sizeof ScratchPlane);
    Press('c');
    EXPECT_EQ(ScratchPlane[0], 1);
    EXPECT_EQ(ScratchPlane[2 * kPlaneStride + 35], Start(2, 35));
    EXPECT_EQ(ScratchPlane[3 * kPlaneStride], 0); // below the image
}

// Caps Lock makes the keyboard deliver capitals: "e" then erases the image, not the window.
TEST(CommandTable, CapsLockTurnsWindowCommandsIntoImageCommands) {
    std::string dir = MakeTempDir("mobedit-caps");
    WriteTextFile(dir + "/keys.txt", "# colour 1 on image column 79, outside the window at view 0\n"
                                     "caps on\nkey Down\ncaps off\n"
                                     "scroll on\nkey End\nscroll off\n"
                                     "key End Left Space\n"
                                     "scroll on\nkey Home\nscroll off\n"
                                     "dump before.dump\n"
                                     "caps on\ntype e\ncaps off\n"
                                     "dump after.dump\n"
                                     "key Esc\n");
    ProgramRun run = RunProgram(MOBEDIT_PATH, {"--headless", "--script", "keys.txt"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ScreenDump before, after;
    ASSERT_TRUE(ReadScreenDump(dir + "/before.dump", &before));
    ASSERT_TRUE(ReadScreenDump(dir + "/after.dump", &after));
    // The preview begins at x = 185, so x = 264 is column 79. It must be 1 first, or the 0
    // afterwards would prove nothing; a window erase at view 0 would have left it at 1.
    EXPECT_EQ(before.At(185 + 79, 0), 1);
    EXPECT_EQ(after.At(185 + 79, 0), 0);
}

} // namespace
