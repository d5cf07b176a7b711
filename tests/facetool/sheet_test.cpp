// facetool sheet: every face of a list drawn in the palette's colours.
#include <filesystem>

#include "tests/facetool/tool_fixture.h"

namespace {

// Gives each test a palette whose colours 1, 2 and 3 are magenta, cyan and yellow at full level. A
// test can then tell which faces were drawn, and how large, by counting pixels of a colour,
// without knowing the sheet's layout.
class SheetTest : public ToolTest {
  protected:
    void SetUp() override {
        ToolTest::SetUp();
        std::vector<uint8_t> palette(768, 0);
        // Colours that nothing else on a sheet uses.
        const uint8_t levels[][3] = {{0, 0, 0}, {63, 0, 63}, {0, 63, 63}, {63, 63, 0}};
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 3; ++c) palette[3 * k + c] = levels[k][c];
        WriteFileBytes(Path("x.col"), palette);
    }
    // How many pixels of the RGB sheet have this colour.
    static int Count(const TestPng& sheet, int red, int green, int blue) {
        // Pixels are four bytes each, and the fourth is not compared. Writing the bound as p + 3 <
        // size, not p < size - 3, keeps an empty picture from wrapping round to a huge unsigned
        // limit.
        int count = 0;
        for (size_t p = 0; p + 3 < sheet.pixels.size(); p += 4)
            if (sheet.pixels[p] == red && sheet.pixels[p + 1] == green &&
                sheet.pixels[p + 2] == blue)
                ++count;
        return count;
    }
};

TEST_F(SheetTest, DrawsEveryFaceTheShowLoadsInItsColours) {
    WriteFileBytes(Path("one.fac"), FaceBytes(3, 2, {1, 1, 0, 1, 0, 0})); // 3 of colour 1
    WriteFileBytes(Path("two.fac"), FaceBytes(2, 2, {2, 2, 2, 0}));       // 3 of colour 2
    WriteFileBytes(Path("after.fac"), FaceBytes(1, 1, {3}));              // after a Ctrl-Z
    // The blank line must be passed over and the Ctrl-Z must end the list. The file after.fac does
    // exist, so its absence from the sheet is due to the Ctrl-Z alone. The literal is split
    // because the "a" and "f" of "after" would otherwise be read as more hex digits of \x1a.
    WriteTextFile(Path("faces.dat"), "one.fac\r\n\r\ntwo.fac\r\n\x1a"
                                     "after.fac\r\n");
    for (int scale : {1, 2, 4}) {
        SCOPED_TRACE(scale);
        std::string out = "sheet" + std::to_string(scale) + ".png";
        ProgramRun run = Tool({"sheet", "faces.dat", "--palette", "x.col", "-o", out, "--scale",
                               std::to_string(scale)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        TestPng sheet;
        ASSERT_TRUE(ReadTestPng(Path(out), &sheet));
        EXPECT_FALSE(sheet.indexed);
        // Each face pixel becomes a square of scale by scale: 3 pixels at scale 4 give 3 * 16 =
        // 48.
        EXPECT_EQ(Count(sheet, 255, 0, 255), 3 * scale * scale);
        EXPECT_EQ(Count(sheet, 0, 255, 255), 3 * scale * scale);
        // Yellow is the colour of after.fac, so a single such pixel would mean that the list was
        // read past its end.
        EXPECT_EQ(Count(sheet, 255, 255, 0), 0);
        // Both names fit: at least 7 characters of 8 pixels side by side.
        EXPECT_GE(sheet.width, 2 * 7 * 8);
    }
}

TEST_F(SheetTest, FacesTheShowCannotLoadAreMarkedAndReported) {
    WriteFileBytes(Path("one.fac"), FaceBytes(1, 1, {1}));
    // The face claims 5 by 5 pixels but brings one, so reading it runs out of data.
    WriteFileBytes(Path("short.fac"), FaceBytes(5, 5, {1}));
    WriteTextFile(Path("faces.dat"), "one.fac\r\nnone.fac\r\nshort.fac\r\n");
    ProgramRun run = Tool({"sheet", "faces.dat", "--palette", "x.col", "-o", "s.png"});
    // One face that loads is enough for success; the others are told as warnings, with the line of
    // the list that names them.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("warning: faces.dat: line 2: \"none.fac\": file not found (error 2)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("line 3: \"short.fac\": disk read error"), std::string::npos) << run.err;
    TestPng sheet;
    ASSERT_TRUE(ReadTestPng(Path("s.png"), &sheet));
    EXPECT_EQ(Count(sheet, 255, 0, 255), 4); // one.fac at scale 2; short.fac is not drawn
}

TEST_F(SheetTest, APictureNamedInTheListIsTold) {
    // A face that loads gives the sheet something to draw; a list without one ends with exit code
    // 1.
    WriteFileBytes(Path("one.fac"), FaceBytes(1, 1, {1}));
    TestPng picture;
    picture.width = 1;
    picture.height = 1;
    picture.pixels = {1, 2, 3, 255};
    WriteTestPng(Path("smile.png"), picture);
    WriteTextFile(Path("faces.dat"), "one.fac\r\nsmile.png\r\n");
    ProgramRun run = Tool({"sheet", "faces.dat", "--palette", "x.col", "-o", "s.png"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("warning: faces.dat: line 2: \"smile.png\" is a PNG picture, not a "
                           "face file; the show reads its bytes as a face; make a face of it with "
                           "facetool import\n"),
              std::string::npos)
        << run.err;
}

TEST_F(SheetTest, FacesComeFromTheListsFolderAndTheSheetGoesWhereAsked) {
    std::filesystem::create_directory(Path("show"));
    // The face exists only beside the list, and the list names it without a folder. A lookup in
    // the working directory would not find it, while the palette and the output are given relative
    // to that directory.
    WriteFileBytes(Path("show/one.fac"), FaceBytes(1, 1, {2}));
    WriteTextFile(Path("show/faces.dat"), "one.fac\r\n");
    ProgramRun run = Tool({"sheet", "show/faces.dat", "--palette", "x.col", "-o", "s.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    TestPng sheet;
    ASSERT_TRUE(ReadTestPng(Path("s.png"), &sheet));
    // One pixel at the default scale of 2 covers 2 * 2 = 4.
    EXPECT_EQ(Count(sheet, 0, 255, 255), 4);
}

TEST_F(SheetTest, AListWithoutFacesOrWithoutAFileIsAnError) {
    // Blank lines name no face, so this list counts as empty although the file is not.
    WriteTextFile(Path("empty.dat"), "\r\n\r\n");
    ProgramRun run = Tool({"sheet", "empty.dat", "--palette", "x.col", "-o", "s.png"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("facetool: empty.dat: names no face: there is nothing to draw"),
              std::string::npos)
        << run.err;
    // A list none of whose faces the show can load draws nothing either.
    WriteFileBytes(Path("short.fac"), FaceBytes(5, 5, {1}));
    WriteTextFile(Path("bad.dat"), "none.fac\r\nshort.fac\r\n");
    run = Tool({"sheet", "bad.dat", "--palette", "x.col", "-o", "s.png"});
    EXPECT_EQ(run.exitCode, 1);
    // The error must open the output, as its text points to the warnings that follow it.
    EXPECT_EQ(run.err.rfind("facetool: bad.dat: not one of the 2 faces it names loads as the show "
                            "loads it (see the warnings): there is nothing to draw\n",
                            0),
              0u)
        << run.err;
    EXPECT_NE(run.err.find("warning: bad.dat: line 2: \"short.fac\": disk read error"),
              std::string::npos)
        << run.err;
    run = Tool({"sheet", "none.dat", "--palette", "x.col", "-o", "s.png"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("facetool: none.dat: cannot be opened: file not found"),
              std::string::npos)
        << run.err;
    // One check serves all three runs, since each was told to write s.png.
    EXPECT_FALSE(FileExists(Path("s.png")));
}

} // namespace
