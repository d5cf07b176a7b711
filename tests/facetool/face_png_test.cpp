// facetool export and import: faces as indexed PNGs and back, nearest colours, transparency.
#include <filesystem>

#include "tests/facetool/tool_fixture.h"

namespace {

int LevelFromByteForTest(int value) {
    return (value * 63 + 127) / 255;
}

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
    nearly[0] = uint8_t(nearly[0] + 3); // off colour 13 by more than its level holds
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
    EXPECT_EQ(run.err, "facetool: warning: rgb.png: 2 pixels have no exact colour in the palette "
                       "and take the nearest (1 of colour 0's colour, which is transparent in "
                       "faces)\n");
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

// A GIMP palette of 17 8-bit colours that are not on the 6-bit levels, and art drawn in them:
// the art is exact in its own palette, and the same face comes from the palette file made from
// it. The nearest colours are searched among colours 1 to 255 as the show has them, the black
// after the 17th included.
TEST_F(FacePngTest, ExactnessIsThePalettesOwnAndEveryFormatGivesTheSameFace) {
    std::vector<std::vector<uint8_t>> gimp = {{0, 0, 0}};
    for (int i = 1; i < 17; ++i)
        gimp.push_back({uint8_t(i * 15 + 1), uint8_t(250 - i * 13), uint8_t(i * 37 % 200 + 30)});
    std::string gpl = "GIMP Palette\nName: art\n";
    for (const std::vector<uint8_t>& c : gimp)
        gpl +=
            std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\n";
    WriteTextFile(Path("art.gpl"), gpl);
    ASSERT_EQ(Tool({"palette", "art.gpl", "-o", "art.col"}).exitCode, 0);
    const std::string note =
        "facetool: note: art.gpl: holds 17 colours; colours 17 to 255 are black, as in the show\n";

    // The art, in the palette's own colours: exact with the GIMP palette, and with the palette
    // file of levels too.
    TestPng art;
    art.width = 16;
    art.height = 1;
    for (int i = 1; i < 17; ++i)
        art.pixels.insert(art.pixels.end(), {gimp[i][0], gimp[i][1], gimp[i][2], 255});
    WriteTestPng(Path("art.png"), art);
    std::vector<uint8_t> expected = {16, 1};
    for (int i = 1; i < 17; ++i) expected.push_back(uint8_t(i));
    ProgramRun run = Tool({"import", "art.png", "--palette", "art.gpl", "-o", "gimp.fac"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, note);
    EXPECT_EQ(ReadFileBytes(Path("gimp.fac")), expected);
    run = Tool({"import", "art.png", "--palette", "art.col", "-o", "col.fac"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFileBytes(Path("col.fac")), expected);

    // Colours near but not on the palette's: one step off its 8-bit value is inexact for the
    // GIMP palette, exact for the levels; a dark grey is nearest to the black after colour 16.
    TestPng near;
    near.width = 3;
    near.height = 1;
    near.pixels = {uint8_t(gimp[5][0] + 1),
                   gimp[5][1],
                   gimp[5][2],
                   255, // within colour 5's level
                   6,
                   6,
                   6,
                   255, // nearest: black, 17
                   0,
                   0,
                   0,
                   255}; // black: 17, not 0
    WriteTestPng(Path("near.png"), near);
    ASSERT_EQ(LevelFromByteForTest(gimp[5][0] + 1), LevelFromByteForTest(gimp[5][0]));
    run = Tool({"import", "near.png", "--palette", "art.gpl", "-o", "near-gimp.fac"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, note + "facetool: warning: near.png: 2 pixels have no exact colour in the "
                              "palette and take the nearest\n");
    run = Tool({"import", "near.png", "--palette", "art.col", "-o", "near-col.fac"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "facetool: warning: near.png: 1 pixel has no exact colour in the palette "
                       "and takes the nearest\n");
    EXPECT_EQ(ReadFileBytes(Path("near-gimp.fac")), (std::vector<uint8_t>{3, 1, 5, 17, 17}));
    EXPECT_EQ(ReadFileBytes(Path("near-col.fac")), ReadFileBytes(Path("near-gimp.fac")));
}

// An indexed PNG in the palette: its opaque index 0 is colour 0, transparent in faces, and an
// index outside its palette has no colour; both are told with their count, and --opaque-zero
// gives them the nearest other colour (an index without a colour is black, as viewers show it).
TEST_F(FacePngTest, ColourZeroAndIndicesOutsideThePaletteAreTold) {
    std::vector<uint8_t> plte;
    for (int k = 0; k < 17; ++k)
        for (uint8_t c : Rgb(k)) plte.push_back(c);
    // Colour 0 of the sample palette is (0, 0, 5) in levels; colour 5, (5, 1, 6), is the
    // nearest other colour to it, and to black.
    struct Case {
        const char* what;
        std::vector<uint8_t> alpha;  // the PNG's tRNS
        std::vector<uint8_t> pixels; // indices
        bool opaqueZero;
        std::vector<uint8_t> face; // the face's pixels
        std::string err;
    };
    const Case cases[] = {
        {"index 0 transparent", {0}, {0, 1, 0, 16}, false, {0, 1, 0, 16}, ""},
        {"index 0 opaque",
         {},
         {0, 1, 0, 16},
         false,
         {0, 1, 0, 16},
         "facetool: warning: in.png: 2 opaque pixels have index 0, which in faces is colour 0, "
         "transparent; --opaque-zero gives them colour 5, the nearest other colour\n"},
        {"index 0 opaque, --opaque-zero",
         {},
         {0, 1, 3, 16},
         true,
         {5, 1, 3, 16},
         "facetool: note: in.png: 1 opaque pixel has index 0 and takes colour 5, the nearest "
         "other colour\n"},
        {"indices outside the palette",
         {0},
         {0, 17, 200, 200},
         false,
         {0, 0, 0, 0},
         "facetool: warning: in.png: 3 pixels have an index outside the PNG's palette of 17 "
         "colours (up to index 200): they become colour 0, transparent; --opaque-zero makes them "
         "black, as viewers show them\n"},
        {"indices outside the palette, --opaque-zero",
         {0},
         {0, 1, 17, 1},
         true,
         {0, 1, 5, 1},
         "facetool: warning: in.png: 1 pixel has an index outside the PNG's palette of 17 colours "
         "(up to index 17): taken as black, as viewers show it: it takes colour 5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestPng png;
        png.indexed = true;
        png.width = 2;
        png.height = 2;
        png.palette = plte;
        png.alpha = c.alpha;
        png.pixels = c.pixels;
        WriteTestPng(Path("in.png"), png);
        std::vector<std::string> args = {"import", "in.png",  "--palette", "x.col",
                                         "-o",     "out.fac", "--force"};
        if (c.opaqueZero) args.push_back("--opaque-zero");
        ProgramRun run = Tool(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(ReadFileBytes(Path("out.fac")), FaceBytes(2, 2, c.face));
    }
}

// libpng's own words about a damaged PNG, each followed by its cause in plain words.
TEST_F(FacePngTest, DamagedPicturesAreToldWithTheirCause) {
    TestPng good;
    good.width = 2;
    good.height = 2;
    good.pixels.assign(16, 200);
    WriteTestPng(Path("good.png"), good);
    std::vector<uint8_t> bytes = ReadFileBytes(Path("good.png"));
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 20);
    std::vector<uint8_t> crc = bytes;
    crc[20] ^= 0xff; // the width's low byte: IHDR no longer matches its checksum
    // The signature and header, then the end chunk at once, without picture data.
    std::vector<uint8_t> noData(bytes.begin(), bytes.begin() + 33);
    for (size_t i = bytes.size() - 12; i < bytes.size(); ++i) noData.push_back(bytes[i]);
    struct Case {
        const char* file;
        std::vector<uint8_t> content;
        std::string message;
    };
    const Case cases[] = {
        {"cut.png", cut,
         "is a damaged PNG: Read Error (the file ends before the picture does: it is cut "
         "short)"},
        {"crc.png", crc,
         "is a damaged PNG: IHDR: CRC error (a chunk's checksum does not match its bytes: the "
         "file was damaged, perhaps copied as text)"},
        {"nodata.png", noData,
         "is a damaged PNG: IEND: out of place (the end chunk, IEND, comes before any picture "
         "data)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFileBytes(Path(c.file), c.content);
        ProgramRun run = Tool({"import", c.file, "--palette", "x.col", "-o", "out.fac"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "facetool: " + std::string(c.file) + ": " + c.message + "\n");
        EXPECT_FALSE(FileExists(Path("out.fac")));
    }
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
