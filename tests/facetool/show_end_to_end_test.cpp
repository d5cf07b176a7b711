// From a GIMP palette and a PNG drawing to a face that plays in the show, with only facetool.
#include "tests/facetool/tool_fixture.h"

namespace {

using EndToEndTest = ToolTest;

TEST_F(EndToEndTest, AGimpPaletteAndAPngBecomeAFaceInTheShow) {
    // Four colours suffice, as the rest of the palette becomes black. The drawing uses numbers 1
    // to 3 of these, and 0 is the one named clear.
    WriteTextFile(Path("art.gpl"), "GIMP Palette\nName: art\nColumns: 4\n#\n"
                                   "  0   0   0\tclear\n255   0   0\tred\n  0 255   0\tgreen\n"
                                   "  0   0 255\tblue\n");
    ASSERT_EQ(Tool({"palette", "art.gpl", "-o", "x.col"}).exitCode, 0);

    // An 8 x 8 drawing with a transparent 2-pixel border and, inside, a 4 x 4 pattern in colours
    // close to the palette's.
    const int pattern[4][4] = {{1, 2, 3, 1}, {2, 2, 1, 3}, {3, 1, 1, 2}, {1, 3, 2, 2}};
    // Slightly off on purpose: import has to match 250, 4, 0 to the red 255, 0, 0 by nearness, as
    // no exact match exists.
    const uint8_t rgb[4][3] = {{0, 0, 0}, {250, 4, 0}, {3, 240, 10}, {0, 8, 252}};
    TestPng png;
    png.width = 8;
    png.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            int colour = inside ? pattern[y - 2][x - 2] : 0;
            png.pixels.insert(png.pixels.end(), {rgb[colour][0], rgb[colour][1], rgb[colour][2],
                                                 uint8_t(inside ? 255 : 0)});
        }
    WriteTestPng(Path("drawing.png"), png);
    ProgramRun run = Tool({"import", "drawing.png", "--palette", "art.gpl", "-o", "face.fac"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The command line of the show names neither the list nor the palette, so both must lie in its
    // working directory under these names.
    WriteTextFile(Path("faces.dat"), "face.fac\r\n");
    run = Tool({"check", "faces.dat"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;

    // The screen is dumped before the q is typed, while the show is still running.
    WriteTextFile(Path("keys.txt"), "wait 50\ndump " + Path("screen.dump") + "\ntype q\n");
    run = RunProgram(TUMBLEMOB_PATH, {"--headless", "--seed", "7", "--script", Path("keys.txt")},
                     dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ScreenDump dump;
    ASSERT_TRUE(ReadScreenDump(Path("screen.dump"), &dump));
    // The display's colour registers hold levels, so 255 appears as 63. This shows that the
    // converted palette was loaded.
    EXPECT_EQ(std::vector<uint8_t>(dump.dac, dump.dac + 12),
              (std::vector<uint8_t>{0, 0, 0, 63, 0, 0, 0, 63, 0, 0, 0, 63}));
    int found = 0;
    // The face may stand anywhere, so every position where a 4 by 4 block fits on the 320 by 200
    // screen is tried.
    for (int y = 0; y + 4 <= 200; ++y)
        for (int x = 0; x + 4 <= 320; ++x) {
            bool match = true;
            for (int r = 0; r < 4 && match; ++r)
                for (int c = 0; c < 4 && match; ++c) match = dump.At(x + c, y + r) == pattern[r][c];
            if (match) ++found;
        }
    EXPECT_GE(found, 1);
}

} // namespace
