// facetool export and import: faces as indexed PNGs and back, nearest colours, transparency.
#include <filesystem>

#include "tests/facetool/tool_fixture.h"

namespace {

class FacePngTest : public ToolTest {
  protected:
    void SetUp() override {
        ToolTest::SetUp();
        palette = SamplePalette();
        WriteFileBytes(Path("x.col"), palette);
    }
    // Colour k of the sample palette as the 8-bit colour a PNG holds.
    std::vector<uint8_t> Rgb(int k) const {
        std::vector<uint8_t> rgb;
        for (int c = 0; c < 3; ++c) rgb.push_back(uint8_t((palette[3 * k + c] * 255 + 31) / 63));
        return rgb;
    }
    std::vector<uint8_t> palette;
};

TEST_F(FacePngTest, ExportWritesIndicesInThePalettesColoursWithColourZeroTransparent) {
    WriteFileBytes(Path("f.fac"), FaceBytes(3, 2, {0, 7, 255, 9, 0, 1}));
    ProgramRun run = Tool({"export", "f.fac", "--palette", "x.col", "-o", "f.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TestPng png;
    ASSERT_TRUE(ReadTestPng(Path("f.png"), &png));
    EXPECT_TRUE(png.indexed);
    EXPECT_EQ(png.width, 3);
    EXPECT_EQ(png.height, 2);
    EXPECT_EQ(png.pixels, (std::vector<uint8_t>{0, 7, 255, 9, 0, 1}));
    ASSERT_EQ(png.palette.size(), 768u);
    for (int k : {0, 1, 7, 9, 63, 255}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(
            std::vector<uint8_t>(png.palette.begin() + 3 * k, png.palette.begin() + 3 * k + 3),
            Rgb(k));
    }
    EXPECT_EQ(png.alpha, std::vector<uint8_t>{0});

    run = Tool({"export", "f.fac", "--palette", "x.col", "-o", "big.png", "--scale", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(ReadTestPng(Path("big.png"), &png));
    ASSERT_EQ(png.width, 9);
    ASSERT_EQ(png.height, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(png.pixels[y * 9 + x],
                      (std::vector<uint8_t>{0, 7, 255, 9, 0, 1})[(y / 3) * 3 + x / 3]);
}

// An indexed PNG in the palette keeps its indices, even where two colours of the palette are
// the same; a scaled export comes back with --scale.
TEST_F(FacePngTest, IndexedPngInThePaletteKeepsItsIndices) {
    for (int c = 0; c < 3; ++c) palette[3 * 9 + c] = palette[3 * 5 + c]; // colours 5 and 9 alike
    WriteFileBytes(Path("x.col"), palette);
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 48 * 6; ++i) pixels.push_back(uint8_t(i * 37 % 256));
    pixels[1] = 9;
    pixels[2] = 5;
    std::vector<uint8_t> face = FaceBytes(48, 6, pixels);
    WriteFileBytes(Path("f.fac"), face);
    for (const char* scale : {"1", "4"}) {
        SCOPED_TRACE(scale);
        std::string png = std::string("f") + scale + ".png";
        std::string back = std::string("back") + scale + ".fac";
        ASSERT_EQ(
            Tool({"export", "f.fac", "--palette", "x.col", "-o", png, "--scale", scale}).exitCode,
            0);
        ProgramRun run = Tool({"import", png, "--palette", "x.col", "-o", back, "--scale", scale});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(ReadFileBytes(Path(back)), face);
    }

    // A palette converted to GIMP's format and back names the same colours.
    ASSERT_EQ(Tool({"palette", "x.col", "-o", "x.gpl"}).exitCode, 0);
    ProgramRun run = Tool({"import", "f1.png", "--palette", "x.gpl", "-o", "gimp.fac"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(Path("gimp.fac")), face);
}

TEST_F(FacePngTest, OtherPicturesTakeTheNearestColourButNeverColourZero) {
    // Colour 0 of the sample palette is (0, 0, 5) in levels; colour 5, (5, 1, 6), is the nearest
    // other colour to it.
    std::vector<uint8_t> black = Rgb(0);
    std::vector<uint8_t> c200 = Rgb(200);
    std::vector<uint8_t> nearly = Rgb(13);
    nearly[0] = uint8_t(nearly[0] + 1); // one step off colour 13
    TestPng png;
    png.width = 5;
    png.height = 1;
    png.pixels = {c200[0],   c200[1],   c200[2],   255,  // exact: 200
                  nearly[0], nearly[1], nearly[2], 255,  // nearest: 13
                  black[0],  black[1],  black[2],  255,  // colour 0's colour, opaque
                  c200[0],   c200[1],   c200[2],   127,  // less than half opaque: 0
                  c200[0],   c200[1],   c200[2],   128}; // half opaque counts as opaque
    WriteTestPng(Path("rgb.png"), png);
    ProgramRun run = Tool({"import", "rgb.png", "--palette", "x.col", "-o", "f.fac"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("2 pixels have no exact colour in the palette and take the nearest"),
              std::string::npos)
        << run.err;
    std::vector<uint8_t> face = ReadFileBytes(Path("f.fac"));
    ASSERT_EQ(face.size(), 7u);
    EXPECT_EQ(face[2], 200);
    EXPECT_EQ(face[3], 13);
    EXPECT_NE(face[4], 0);
    EXPECT_EQ(face[4], 5);
    EXPECT_EQ(face[5], 0);
    EXPECT_EQ(face[6], 200);

    // An indexed PNG in other colours maps each of them, its tRNS giving transparency.
    TestPng indexed;
    indexed.indexed = true;
    indexed.width = 3;
    indexed.height = 1;
    indexed.palette = {c200[0], c200[1], c200[2], nearly[0], nearly[1], nearly[2], 9, 9, 9};
    indexed.alpha = {255, 255, 0};
    indexed.pixels = {1, 0, 2};
    WriteTestPng(Path("other.png"), indexed);
    run = Tool({"import", "other.png", "--palette", "x.col", "-o", "g.fac"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(Path("g.fac")), (std::vector<uint8_t>{3, 1, 13, 200, 0}));
}

TEST_F(FacePngTest, SizesAreCheckedAndWarnedAbout) {
    struct Case {
        int width;
        int height;
        int exitCode;
        std::vector<std::string> messages; // each must appear in stderr
        std::vector<std::string> absent;   // none of these may
    };
    const Case cases[] = {
        {1, 1, 0, {}, {"warning"}},
        {50, 40, 0, {}, {"warning"}},
        {51,
         10,
         0,
         {"is 51 x 10, larger than 50 x 40: in the show it passes the screen's edge"},
         {"editor"}},
        {10, 41, 0, {"larger than 50 x 40"}, {"editor"}},
        {81, 20, 0, {"is 81 x 20, larger than the editor's 80 x 80", "larger than 50 x 40"}, {}},
        {255, 255, 0, {"larger than the editor's 80 x 80"}, {}},
        {256, 4, 1, {"is 256 x 4; a face is at most 255 x 255"}, {}},
        {4, 300, 1, {"is 4 x 300; a face is at most 255 x 255"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TestPng png;
        png.width = c.width;
        png.height = c.height;
        std::vector<uint8_t> rgb = Rgb(200);
        for (int i = 0; i < c.width * c.height; ++i)
            png.pixels.insert(png.pixels.end(), {rgb[0], rgb[1], rgb[2], 255});
        WriteTestPng(Path("in.png"), png);
        std::filesystem::remove(Path("out.fac"));
        ProgramRun run = Tool({"import", "in.png", "--palette", "x.col", "-o", "out.fac"});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        for (const std::string& message : c.messages)
            EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        for (const std::string& message : c.absent)
            EXPECT_EQ(run.err.find(message), std::string::npos) << run.err;
        if (c.exitCode == 0)
            EXPECT_EQ(ReadFileBytes(Path("out.fac")).size(), 2u + size_t(c.width) * c.height);
        else
            EXPECT_FALSE(FileExists(Path("out.fac")));
    }
}

TEST_F(FacePngTest, BadFacesAndPicturesGiveClearErrors) {
    WriteFileBytes(Path("short.fac"), FaceBytes(4, 4, {1, 2, 3}));
    WriteFileBytes(Path("tiny.fac"), {7});
    WriteFileBytes(Path("empty.fac"), FaceBytes(0, 5, {}));
    WriteTextFile(Path("text.png"), "hello");
    TestPng odd;
    odd.width = 5;
    odd.height = 4;
    odd.pixels.assign(5 * 4 * 4, 200);
    WriteTestPng(Path("odd.png"), odd);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"export", "short.fac"},
         "short.fac: is not a whole face file: 4 x 4 needs 18 bytes, the file has 5"},
        {{"export", "tiny.fac"},
         "tiny.fac: is not a face file: it ends before its width and height"},
        {{"export", "empty.fac"}, "empty.fac: has no pixels (0 x 5): there is nothing to draw"},
        {{"export", "none.fac"}, "none.fac: cannot be opened: No such file or directory"},
        {{"import", "text.png"}, "text.png: is not a PNG file"},
        {{"import", "none.png"}, "none.png: cannot be opened"},
        {{"import", "odd.png", "--scale", "2"},
         "odd.png: is 5 x 4, which is not made of whole 2 x 2 blocks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.args;
        for (const char* more : {"--palette", "x.col", "-o", "out.file"}) args.push_back(more);
        ProgramRun run = Tool(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("facetool: " + c.message), std::string::npos) << run.err;
        EXPECT_FALSE(FileExists(Path("out.file")));
    }
}

} // namespace
