// mobedit driven as a user drives it: a key script, screen dumps, the exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/editor/editor_harness.h"
#include "tests/support/run_program.h"

namespace {

// Compares the 4 x 4 inside of a grid cell and leaves out its centre, where the cursor marker may
// stand. Cells lie 5 pixels apart, so cell (1, 1) covers x and y from 6 to 9 and the pixel left
// out is (7, 7).
bool CellIs(const ScreenDump& dump, int cx, int cy, uint8_t colour) {
    for (int b = 1; b <= 4; b++) {
        for (int a = 1; a <= 4; a++) {
            if (a == 2 && b == 2) continue;
            if (dump.At(5 * cx + a, 5 * cy + b) != colour) return false;
        }
    }
    return true;
}

TEST(MobeditSession, PaintsScrollsAndSwitchesSlotsFromAKeyScript) {
    std::string dir = MakeTempDir("mobedit-session");
    // With caps on, the arrows choose the pen instead of moving the cursor: Down adds 1 and Right
    // adds 16, so the pen goes from 0 to 17 while the cursor stays on (1, 1). With scroll on,
    // Right moves the view.
    WriteTextFile(dir + "/keys.txt", "# cursor to (1, 1), pen to colour 17, paint\n"
                                     "key Right Down\n"
                                     "caps on\n"
                                     "key Down Right\n"
                                     "caps off\n"
                                     "key Space\n"
                                     "dump painted.dump\n"
                                     "scroll on\n"
                                     "key Right\n"
                                     "scroll off\n"
                                     "dump scrolled.dump\n"
                                     "type +\n"
                                     "dump slot1.dump\n"
                                     "key Esc\n");
    ProgramRun run = RunProgram(MOBEDIT_PATH, {"--headless", "--script", "keys.txt"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    ScreenDump painted;
    ASSERT_TRUE(ReadScreenDump(dir + "/painted.dump", &painted));
    EXPECT_TRUE(CellIs(painted, 1, 1, 17));
    // The marker is the colour under it plus 100, so 17 gives 117 here and an empty pixel gives
    // 100 after the scroll.
    EXPECT_EQ(painted.At(7, 7), 117); // the cursor marker
    EXPECT_EQ(painted.At(2, 2), 0);   // the marker left cell (0, 0)
    // The preview shows the image one to one from screen column 185, so image pixel (1, 1) lies at
    // (186, 1).
    EXPECT_EQ(painted.At(186, 1), 17);
    // Swatches are 5 pixels apart and run down in columns of 16 from (210, 100). Colour 17 is in
    // column 1, row 1, with its centre at 210 + 5 + 2 and 100 + 5 + 2.
    EXPECT_EQ(painted.At(217, 107), 117); // the swatch marker of colour 17
    EXPECT_EQ(painted.At(212, 102), 0);
    EXPECT_EQ(painted.At(184, 160), 17); // the colour box
    EXPECT_EQ(painted.At(205, 180), 17);
    EXPECT_EQ(StatusLine(painted.pixels, 2), "X=1");
    EXPECT_EQ(StatusLine(painted.pixels, 3), "Y=1");

    ScreenDump scrolled;
    ASSERT_TRUE(ReadScreenDump(dir + "/scrolled.dump", &scrolled));
    // The view moved one pixel right, so image pixel (1, 1) now shows in cell (0, 1).
    EXPECT_TRUE(CellIs(scrolled, 0, 1, 17));
    EXPECT_TRUE(CellIs(scrolled, 1, 1, 0));
    EXPECT_EQ(scrolled.At(7, 7), 100);
    EXPECT_EQ(scrolled.At(186, 1), 17); // the preview does not scroll
    // The cursor stays on cell 1 of the grid; with the view at 1 that is image column 2.
    EXPECT_EQ(StatusLine(scrolled.pixels, 2), "X=2");

    ScreenDump slot1;
    ASSERT_TRUE(ReadScreenDump(dir + "/slot1.dump", &slot1));
    EXPECT_TRUE(CellIs(slot1, 0, 1, 0));
    EXPECT_EQ(slot1.At(186, 1), 0);
    EXPECT_EQ(TextAt(slot1.pixels, 25, 19, 1), "1");
    EXPECT_EQ(StatusLine(slot1.pixels, 2), "X=1"); // slot 1's own view, the same cursor cell
    EXPECT_EQ(slot1.At(212, 102), 0); // pen 0 from under the cursor, marked only by the next pass
}

TEST(MobeditSession, SizesSavesLoadsAndLoadsAPalette) {
    std::string dir = MakeTempDir("mobedit-files");
    std::vector<uint8_t> palette(768);
    // 256 colours of three bytes each, kept within 0 to 63, the range of a VGA DAC component.
    for (int i = 0; i < 768; i++) palette[i] = uint8_t(i % 64);
    WriteFileBytes(dir + "/grey.col", palette);
    WriteTextFile(dir + "/keys.txt",
                  "# colour 17 at image pixel (1, 1), a 10 x 5 image saved from slot 0\n"
                  "key Right Down\n"
                  "caps on\nkey Down Right\ncaps off\n"
                  "key Space\n"
                  "type x\ntype 10\nkey Enter\n"
                  "type Y\ntype 5\nkey Enter\n"
                  "type s\ntype one.fac\nkey Enter\n"
                  "# loaded into slot 1\n"
                  "type +\n"
                  "type L\ntype one.fac\nkey Enter\n"
                  "type `\ntype grey.col\nkey Enter\n"
                  "dump loaded.dump\n"
                  "key Esc\n");
    ProgramRun run = RunProgram(MOBEDIT_PATH, {"--headless", "--script", "keys.txt"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    std::vector<uint8_t> face = ReadFileBytes(dir + "/one.fac");
    // Two size bytes and 10 * 5 pixels.
    ASSERT_EQ(face.size(), 52u);
    EXPECT_EQ(face[0], 10);
    EXPECT_EQ(face[1], 5);
    // Pixels follow the size bytes row by row at the image's own width, so (1, 1) is at index 13.
    EXPECT_EQ(face[2 + 1 * 10 + 1], 17);

    ScreenDump loaded;
    ASSERT_TRUE(ReadScreenDump(dir + "/loaded.dump", &loaded));
    EXPECT_EQ(TextAt(loaded.pixels, 25, 19, 1), "1");
    // The cursor was on column 1 before the load, which puts it back on cell (0, 0).
    EXPECT_EQ(StatusLine(loaded.pixels, 2), "X=0");
    EXPECT_EQ(StatusLine(loaded.pixels, 5), "SX=10");
    EXPECT_EQ(StatusLine(loaded.pixels, 6), "SY=5");
    EXPECT_TRUE(CellIs(loaded, 1, 1, 17));
    EXPECT_EQ(loaded.At(186, 1), 17);
    EXPECT_EQ(loaded.At(185 + 10, 1), 0); // beyond the loaded width
    // The DAC must hold the file's bytes unscaled.
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), loaded.dac));
}

} // namespace
