// facetool palette: conversions between the palette file and the other formats.
#include <filesystem>

#include "tests/facetool/tool_fixture.h"

namespace {

using PaletteTest = ToolTest;

TEST_F(PaletteTest, EveryFormatRoundTripsExactly) {
    WriteFileBytes(Path("x.col"), SamplePalette());
    for (const char* format : {"gpl", "pal", "act", "png"}) {
        SCOPED_TRACE(format);
        std::string other = std::string("other.") + format;
        std::string back = std::string("back-") + format + ".col";
        ProgramRun there = Tool({"palette", "x.col", "-o", other});
        ASSERT_EQ(there.exitCode, 0) << there.err;
        EXPECT_EQ(there.err, "");
        ProgramRun home = Tool({"palette", other, "-o", back});
        ASSERT_EQ(home.exitCode, 0) << home.err;
        EXPECT_EQ(home.err, "");
        EXPECT_EQ(ReadFileBytes(Path(back)), SamplePalette());
    }
}

TEST_F(PaletteTest, WritesTheFormatsOtherProgramsRead) {
    std::vector<uint8_t> col(768, 0);
    col[3] = 63; // colour 1: red at full level
    col[7] = 32; // colour 2: green 32
    WriteFileBytes(Path("x.col"), col);
    ASSERT_EQ(Tool({"palette", "x.col", "-o", "p.gpl"}).exitCode, 0);
    ASSERT_EQ(Tool({"palette", "x.col", "-o", "p.pal"}).exitCode, 0);
    ASSERT_EQ(Tool({"palette", "x.col", "-o", "p.act"}).exitCode, 0);
    ASSERT_EQ(Tool({"palette", "x.col", "-o", "p.png"}).exitCode, 0);

    std::vector<uint8_t> gplBytes = ReadFileBytes(Path("p.gpl"));
    std::string gpl(gplBytes.begin(), gplBytes.end());
    EXPECT_EQ(gpl.rfind("GIMP Palette\n", 0), 0u);
    EXPECT_NE(gpl.find("\n255   0   0\tIndex 1\n"), std::string::npos);
    EXPECT_NE(gpl.find("\n  0 130   0\tIndex 2\n"), std::string::npos);

    std::vector<uint8_t> palBytes = ReadFileBytes(Path("p.pal"));
    std::string pal(palBytes.begin(), palBytes.end());
    EXPECT_EQ(pal.rfind("JASC-PAL\r\n0100\r\n256\r\n0 0 0\r\n255 0 0\r\n0 130 0\r\n", 0), 0u);

    std::vector<uint8_t> act = ReadFileBytes(Path("p.act"));
    ASSERT_EQ(act.size(), 768u);
    EXPECT_EQ(act[3], 255);
    EXPECT_EQ(act[7], 130);

    TestPng png;
    ASSERT_TRUE(ReadTestPng(Path("p.png"), &png));
    ASSERT_TRUE(png.indexed);
    ASSERT_EQ(png.palette.size(), 768u);
    EXPECT_EQ(png.palette[3], 255);
    EXPECT_EQ(png.palette[7], 130);
}

// 8-bit values become the nearest of the 64 levels.
TEST_F(PaletteTest, RoundsEightBitColoursToTheNearestLevel) {
    struct Case {
        int value;
        int level;
    };
    const Case cases[] = {{0, 0},    {2, 0},    {3, 1},    {6, 1},    {7, 2},    {127, 31},
                          {128, 32}, {250, 62}, {252, 62}, {253, 63}, {254, 63}, {255, 63}};
    std::string gpl = "GIMP Palette\nName: edges\nColumns: 4\n#\n";
    std::vector<uint8_t> act(768, 0);
    int n = 0;
    for (const Case& c : cases) {
        gpl += std::to_string(c.value) + " " + std::to_string(c.value) + " 0\tedge\n";
        act[3 * n] = uint8_t(c.value);
        act[3 * n + 2] = uint8_t(c.value);
        ++n;
    }
    WriteTextFile(Path("edges.gpl"), gpl);
    WriteFileBytes(Path("edges.act"), act);
    ASSERT_EQ(Tool({"palette", "edges.gpl", "-o", "gpl.col"}).exitCode, 0);
    ASSERT_EQ(Tool({"palette", "edges.act", "-o", "act.col"}).exitCode, 0);
    std::vector<uint8_t> fromGpl = ReadFileBytes(Path("gpl.col"));
    std::vector<uint8_t> fromAct = ReadFileBytes(Path("act.col"));
    ASSERT_EQ(fromGpl.size(), 768u);
    ASSERT_EQ(fromAct.size(), 768u);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].value);
        EXPECT_EQ(fromGpl[3 * i], cases[i].level);
        EXPECT_EQ(fromGpl[3 * i + 1], cases[i].level);
        EXPECT_EQ(fromGpl[3 * i + 2], 0);
        EXPECT_EQ(fromAct[3 * i], cases[i].level);
        EXPECT_EQ(fromAct[3 * i + 2], cases[i].level);
    }
    // The colours after the GIMP palette's twelve are black.
    for (int i = 3 * n; i < 768; ++i) ASSERT_EQ(fromGpl[i], 0) << i;
}

TEST_F(PaletteTest, ReportsLevelsAboveSixtyThreeAndKeepsTheirLowBits) {
    std::vector<uint8_t> col(768, 1);
    col[5 * 3 + 1] = 200; // green of colour 5
    col[9 * 3] = 64;
    WriteFileBytes(Path("x.col"), col);
    ProgramRun run = Tool({"palette", "x.col", "-o", "x.act"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("warning: x.col: 2 values above 63 (the first: green of colour 5 is "
                           "200)"),
              std::string::npos)
        << run.err;
    std::vector<uint8_t> act = ReadFileBytes(Path("x.act"));
    EXPECT_EQ(act[5 * 3 + 1], 32); // level 200 & 63 = 8, shown as 32
    EXPECT_EQ(act[9 * 3], 0);
}

TEST_F(PaletteTest, CountsOtherThan256AreReported) {
    WriteTextFile(Path("four.gpl"), "GIMP Palette\r\nName: four\r\n0 0 0\r\n255 255 255\r\n"
                                    "# a comment\r\n\r\n10 20 30 dark\r\n  40 50 60\r\n");
    ProgramRun run = Tool({"palette", "four.gpl", "-o", "four.col"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("four.gpl: holds 4 colours; colours 4 to 255 are black"),
              std::string::npos)
        << run.err;
    std::vector<uint8_t> col = ReadFileBytes(Path("four.col"));
    ASSERT_EQ(col.size(), 768u);
    EXPECT_EQ(std::vector<uint8_t>(col.begin(), col.begin() + 12),
              (std::vector<uint8_t>{0, 0, 0, 63, 63, 63, 2, 5, 7, 10, 12, 15}));

    // A Photoshop table with the 4-byte trailer gives its own count of colours.
    std::vector<uint8_t> act(772, 9);
    act[768] = 0;
    act[769] = 3;
    act[770] = 0xFF;
    act[771] = 0xFF;
    WriteFileBytes(Path("three.act"), act);
    run = Tool({"palette", "three.act", "-o", "three.col"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("holds 3 colours"), std::string::npos) << run.err;
    col = ReadFileBytes(Path("three.col"));
    EXPECT_EQ(col[8], 2);
    EXPECT_EQ(col[9], 0);
}

TEST_F(PaletteTest, FormatComesFromTheExtensionOrTheOptionNeverTheSize) {
    WriteFileBytes(Path("colours.bin"), SamplePalette());
    ProgramRun run = Tool({"palette", "colours.bin", "-o", "x.gpl"});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_NE(run.err.find("colours.bin: cannot tell the palette format from the name; give "
                           "--from"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(FileExists(Path("x.gpl")));

    run = Tool({"palette", "colours.bin", "--from", "col", "-o", "out.dat", "--to", "act"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(Path("out.dat")).size(), 768u);

    // A .act file is 8-bit even though it has the palette file's size.
    std::vector<uint8_t> eightBit(768, 255);
    WriteFileBytes(Path("white.act"), eightBit);
    ASSERT_EQ(Tool({"palette", "white.act", "-o", "white.col"}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(Path("white.col")), std::vector<uint8_t>(768, 63));
}

TEST_F(PaletteTest, BadInputsGiveAClearErrorAndWriteNothing) {
    struct Case {
        const char* file;
        std::string content;
        const char* message;
    };
    const Case cases[] = {
        {"short.col", std::string(700, '\1'),
         "short.col: is 700 bytes long; a palette file holds 768"},
        {"odd.act", std::string(700, '\1'), "odd.act: is 700 bytes long; a colour table"},
        {"notgimp.gpl", "JASC-PAL\n", "notgimp.gpl: is not a GIMP palette"},
        {"bad.gpl", "GIMP Palette\n0 0 0\n1 2\n", "bad.gpl: line 3: expected red, green and blue"},
        {"big.gpl", "GIMP Palette\n0 0 256\n", "big.gpl: line 2: expected red, green and blue"},
        {"none.gpl", "GIMP Palette\nName: x\n", "none.gpl: holds no colours"},
        {"short.pal", "JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n", "short.pal: line 5: expected"},
        {"notjasc.pal", "GIMP Palette\n", "notjasc.pal: is not a JASC palette"},
        {"text.png", "not a png at all", "text.png: is not a PNG file"},
        {"missing.col", "", "missing.col: cannot be opened: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (std::string(c.file) != "missing.col") WriteTextFile(Path(c.file), c.content);
        ProgramRun run = Tool({"palette", c.file, "-o", "out.gpl"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(std::string("facetool: ") + c.message), std::string::npos)
            << run.err;
        EXPECT_FALSE(FileExists(Path("out.gpl")));
    }

    // An RGB PNG has no palette to take, and a damaged PNG does not crash the tool.
    TestPng rgb;
    rgb.width = 1;
    rgb.height = 1;
    rgb.pixels = {1, 2, 3, 255};
    WriteTestPng(Path("rgb.png"), rgb);
    ProgramRun run = Tool({"palette", "rgb.png", "-o", "out.gpl"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("rgb.png: is not an indexed PNG"), std::string::npos) << run.err;
    std::vector<uint8_t> cut = ReadFileBytes(Path("rgb.png"));
    cut.resize(20);
    WriteFileBytes(Path("cut.png"), cut);
    run = Tool({"palette", "cut.png", "-o", "out.gpl"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cut.png: is a damaged PNG"), std::string::npos) << run.err;
}

} // namespace
