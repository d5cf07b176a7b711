// mobedit driven as a user drives it: a key script, screen dumps, the exit code.
#include <gtest/gtest.h>

#include <string>

#include "tests/editor/editor_harness.h"
#include "tests/support/run_program.h"

namespace {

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
    EXPECT_EQ(painted.At(7, 7), 117); // the cursor marker
    EXPECT_EQ(painted.At(2, 2), 0);   // the marker left cell (0, 0)
    EXPECT_EQ(painted.At(186, 1), 17);
    EXPECT_EQ(painted.At(217, 107), 117); // the swatch marker of colour 17
    EXPECT_EQ(painted.At(212, 102), 0);
    EXPECT_EQ(painted.At(184, 160), 17); // the colour box
    EXPECT_EQ(painted.At(205, 180), 17);
    EXPECT_EQ(StatusLine(painted.pixels, 2), "X=1");
    EXPECT_EQ(StatusLine(painted.pixels, 3), "Y=1");

    ScreenDump scrolled;
    ASSERT_TRUE(ReadScreenDump(dir + "/scrolled.dump", &scrolled));
    EXPECT_TRUE(CellIs(scrolled, 0, 1, 17));
    EXPECT_TRUE(CellIs(scrolled, 1, 1, 0));
    EXPECT_EQ(scrolled.At(7, 7), 100);
    EXPECT_EQ(scrolled.At(186, 1), 17); // the preview does not scroll
    EXPECT_EQ(StatusLine(scrolled.pixels, 2), "X=2");

    ScreenDump slot1;
    ASSERT_TRUE(ReadScreenDump(dir + "/slot1.dump", &slot1));
    EXPECT_TRUE(CellIs(slot1, 0, 1, 0));
    EXPECT_EQ(slot1.At(186, 1), 0);
    EXPECT_EQ(TextAt(slot1.pixels, 25, 19, 1), "1");
    EXPECT_EQ(StatusLine(slot1.pixels, 2), "X=1"); // slot 1's own view, the same cursor cell
    EXPECT_EQ(slot1.At(212, 102), 0); // pen 0 from under the cursor, marked only by the next pass
}

} // namespace
