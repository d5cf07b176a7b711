// facetool palette: conversions between the palette file and the other formats.
#include <filesystem>

#include "tests/facetool/tool_fixture.h"

namespace {

using PaletteTest = ToolTest;

// Each format is written from the same .col and read back into a second .col, which must equal the
// first byte for byte. This works because neighbouring levels lie about four 8-bit steps apart
// (255 / 63), so rounding a level to 8 bits and back lands on the level it came from. The empty
// standard error matters as much as the bytes: a palette made from levels must raise no note of
// rounded colours in either direction.
TEST_F(PaletteTest, EveryFormatRoundTripsExactly) {
    WriteFileBytes(Path("x.col"), SamplePalette());
    for (const char* format : {"gpl", "pal", "act", "png"}) {
        SCOPED_TRACE(format);
        std::string other = std::string("other.") + format;
        // Tool runs in the test's own folder, so the command line takes bare names, while the
        // test's own reads and writes go through Path.
        std::string back = std::string("back-") + format + ".col";
        ProgramRun there = Tool({"palette", "x.col", "-o", other});
        // A failed conversion leaves nothing worth comparing, so it ends the test here, and the
        // trace names the format that failed.
        ASSERT_EQ(there.exitCode, 0) << there.err;
        EXPECT_EQ(there.err, "");
        ProgramRun home = Tool({"palette", other, "-o", back});
        ASSERT_EQ(home.exitCode, 0) << home.err;
        EXPECT_EQ(home.err, "");
        EXPECT_EQ(ReadFileBytes(Path(back)), SamplePalette());
    }
}

TEST_F(PaletteTest, WritesTheFormatsOtherProgramsRead) {
    // A .col holds red, green and blue for each of 256 colours, so component c of colour k is byte
    // 3k + c: byte 3 is the red of colour 1 and byte 7 the green of colour 2. Two different
    // components in two colours show up a swapped order or a shifted entry.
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
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the header.
    EXPECT_EQ(gpl.rfind("GIMP Palette\n", 0), 0u);
    // The line breaks at both ends pin a whole line: numbers padded to three places, a tab, then
    // the name. Level 63 becomes 255.
    EXPECT_NE(gpl.find("\n255   0   0\tIndex 1\n"), std::string::npos);
    // Level 32 becomes 130, as 32 * 255 / 63 is 129.5 and is rounded to the nearest value;
    // shifting left by two would give 128.
    EXPECT_NE(gpl.find("\n  0 130   0\tIndex 2\n"), std::string::npos);

    std::vector<uint8_t> palBytes = ReadFileBytes(Path("p.pal"));
    std::string pal(palBytes.begin(), palBytes.end());
    // The prefix covers the three header lines, with the count of 256, and colours 0 to 2, so it
    // also checks the CRLF line ends and the unpadded numbers.
    EXPECT_EQ(pal.rfind("JASC-PAL\r\n0100\r\n256\r\n0 0 0\r\n255 0 0\r\n0 130 0\r\n", 0), 0u);

    std::vector<uint8_t> act = ReadFileBytes(Path("p.act"));
    // A full table of 256 colours is written without the four bytes of count that a 772-byte .act
    // carries.
    ASSERT_EQ(act.size(), 768u);
    EXPECT_EQ(act[3], 255);
    EXPECT_EQ(act[7], 130);

    TestPng png;
    ASSERT_TRUE(ReadTestPng(Path("p.png"), &png));
    // The palette can be compared only if the PNG is indexed; ReadTestPng gives other PNGs as
    // RGBA.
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
    // The values sit in pairs on either side of a rounding boundary. A value v is worth v * 63 /
    // 255 levels: 2 gives 0.49 and falls to 0, 3 gives 0.74 and rises to 1; 127 gives 31.4 and 128
    // gives 31.6; 252 gives 62.26 and 253 gives 62.51. Dividing by four would turn 3 into 0 and
    // 252 into 63, and fail here.
    const Case cases[] = {{0, 0},    {2, 0},    {3, 1},    {6, 1},    {7, 2},    {127, 31},
                          {128, 32}, {250, 62}, {252, 62}, {253, 63}, {254, 63}, {255, 63}};
    std::string gpl = "GIMP Palette\nName: edges\nColumns: 4\n#\n";
    std::vector<uint8_t> act(768, 0);
    // Counts the colours put in both files; after the loop it is also the index of the first
    // colour the GIMP palette does not give.
    int n = 0;
    for (const Case& c : cases) {
        // The GIMP palette carries the value in red and green and the colour table in red and
        // blue, so a reader that mixes up components fails in one of them.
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
    // The sizes are checked before the loops index into the files; a short GIMP palette must still
    // give a full 768 bytes.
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
    // The filler level 1 is in range, so only the two bytes set next can be counted in the
    // warning.
    std::vector<uint8_t> col(768, 1);
    // This is byte 16 and the next one byte 27. The warning names the first in file order, not the
    // largest or the last.
    col[5 * 3 + 1] = 200; // green of colour 5
    col[9 * 3] = 64;
    WriteFileBytes(Path("x.col"), col);
    ProgramRun run = Tool({"palette", "x.col", "-o", "x.act"});
    // Levels out of range are a warning only: the conversion goes on and the output is written.
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("warning: x.col: 2 values above 63 (the first: green of colour 5 is "
                           "200)"),
              std::string::npos)
        << run.err;
    std::vector<uint8_t> act = ReadFileBytes(Path("x.act"));
    EXPECT_EQ(act[5 * 3 + 1], 32); // level 200 & 63 = 8, shown as 32
    // 64 & 63 is 0, so the red vanishes instead of being held at the highest level.
    EXPECT_EQ(act[9 * 3], 0);
}

// A palette of fewer than 256 colours is normal: the rest are black, as in the show, and one
// note says so. More than 256 are cut, and a Photoshop table's count must be one it can hold.
TEST_F(PaletteTest, CountsOtherThan256AreToldAsWhatTheyAre) {
    std::string many = "GIMP Palette\n";
    // 4, 8 and 12 are exactly what levels 1, 2 and 3 become in 8 bits, so this palette loses
    // nothing in rounding and the case expects only the warning about the count.
    for (int i = 0; i < 300; ++i) many += "4 8 12\n";
    struct Case {
        const char* file;
        std::vector<uint8_t> content;
        std::string err; // the whole of standard error, but the note of colours rounded
        int colours;     // colours that are not black
        int rounded;     // colours not on the show's levels, told in a note
    };
    // Builds a 772-byte colour table: 768 colour bytes, the count with its high byte first, and
    // two closing bytes. A count of 300 is stored as 1, 44. Every colour byte is 9, which is
    // nearest level 2, shown as 8, so each colour in use counts as rounded. As all 256 entries are
    // filled whatever the count says, colours past it come out black only if the reader obeys it.
    auto act = [](int count) {
        std::vector<uint8_t> bytes(768, 9);
        bytes.insert(bytes.end(), {uint8_t(count >> 8), uint8_t(count & 255), 0xff, 0xff});
        return bytes;
    };
    auto text = [](const std::string& t) { return std::vector<uint8_t>(t.begin(), t.end()); };
    // four.gpl mixes CRLF ends, a comment, an empty line, a colour name and leading spaces, none
    // of which may add or lose a colour. Of its four colours black and white are exact and the
    // other two are rounded. A count from 1 to 256 is obeyed; 0, 300 and 65535 are told in a
    // warning and all 256 colours are read.
    const Case cases[] = {
        {"four.gpl",
         text("GIMP Palette\r\nName: four\r\n0 0 0\r\n255 255 255\r\n# a comment\r\n\r\n10 20 30 "
              "dark\r\n  40 50 60\r\n"),
         "facetool: note: four.gpl: holds 4 colours; colours 4 to 255 are black, as in the "
         "show\n",
         4, 2},
        {"one.gpl", text("GIMP Palette\n1 2 3\n"),
         "facetool: note: one.gpl: holds 1 colour; colours 1 to 255 are black, as in the show\n", 1,
         1},
        {"many.gpl", text(many),
         "facetool: warning: many.gpl: holds 300 colours; only the first 256 are used, as the "
         "show's palette has 256\n",
         256, 0},
        {"three.act", act(3),
         "facetool: note: three.act: holds 3 colours; colours 3 to 255 are black, as in the "
         "show\n",
         3, 3},
        {"all.act", act(256), "", 256, 256},
        {"zero.act", act(0),
         "facetool: warning: zero.act: gives 0 as its colour count (bytes 768 and 769); a colour "
         "table holds 1 to 256; all 256 colours are read\n",
         256, 256},
        {"over.act", act(300),
         "facetool: warning: over.act: gives 300 as its colour count (bytes 768 and 769); a "
         "colour table holds 1 to 256; all 256 colours are read\n",
         256, 256},
        {"none.act", act(65535),
         "facetool: warning: none.act: gives 65535 (0xFFFF) as its colour count (bytes 768 and "
         "769), which is no count; all 256 colours are read\n",
         256, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFileBytes(Path(c.file), c.content);
        // The output keeps the input's full name, as in four.gpl.col, so the cases do not
        // overwrite one another and two of the results can be looked at again after the loop.
        std::string out = std::string(c.file) + ".col";
        ProgramRun run = Tool({"palette", c.file, "-o", out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The note of rounding is put together apart from the case's text because it names the
        // output file and comes after the messages about reading. It is left empty when no colour
        // was rounded.
        std::string rounded = "";
        if (c.rounded)
            rounded = "facetool: note: " + out + ": " + std::to_string(c.rounded) + " of " +
                      std::to_string(c.colours) + " colour" + (c.colours == 1 ? "" : "s") +
                      " rounded to the show's levels\n";
        // Comparing the whole of standard error also catches a message that should not be there,
        // such as a note for all.act.
        EXPECT_EQ(run.err, c.err + rounded);
        std::vector<uint8_t> col = ReadFileBytes(Path(out));
        ASSERT_EQ(col.size(), 768u);
        // Ends as one more than the index of the last colour that is not black. Colour 0 counts
        // even when black, so the result is at least 1; black colours in between do not lower it,
        // so four.gpl gives 4 although it starts with black.
        int lit = 0;
        for (int k = 0; k < 256; ++k)
            if (col[3 * k] || col[3 * k + 1] || col[3 * k + 2] || k == 0) lit = k + 1;
        EXPECT_EQ(lit, c.colours);
    }
    std::vector<uint8_t> col = ReadFileBytes(Path("four.gpl.col"));
    // The third colour, 10 20 30, is worth 2.47, 4.94 and 7.41 levels and becomes 2 5 7; the
    // fourth, 40 50 60, becomes 10 12 15.
    EXPECT_EQ(std::vector<uint8_t>(col.begin(), col.begin() + 12),
              (std::vector<uint8_t>{0, 0, 0, 63, 63, 63, 2, 5, 7, 10, 12, 15}));
    col = ReadFileBytes(Path("three.act.col"));
    // Byte 8 is the blue of colour 2, the last one counted, and byte 9 the red of colour 3. The
    // file holds 9 in both places, so the zero comes from the count.
    EXPECT_EQ(col[8], 2);
    EXPECT_EQ(col[9], 0);
}

// What GIMP, Aseprite, Paint Shop Pro, Windows and DOS programs write, each with its colours
// 0 and 1 and the message that says how it was read.
TEST_F(PaletteTest, ReadsThePalettesRealToolsWrite) {
    // Builds a RIFF palette in which colour 1 is 255 128 4 and the others are black. The data
    // chunk starts with two version bytes and the count, low byte first, then takes four bytes a
    // colour, the last of them flags. For two colours that is 4 + 2 * 4 = 12 bytes.
    auto riff = [](int count, int dataExtra) {
        std::vector<uint8_t> data = {0x00, 0x03, uint8_t(count), uint8_t(count >> 8)};
        for (int i = 0; i < count; ++i)
            data.insert(data.end(), {uint8_t(i == 1 ? 255 : 0), uint8_t(i == 1 ? 128 : 0),
                                     uint8_t(i == 1 ? 4 : 0), 0});
        data.resize(data.size() + dataExtra, 0);
        // The four zeros after RIFF hold the place of the file's size, which is known only once
        // the chunks have been added.
        std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'P', 'A', 'L', ' '};
        // A chunk before the colours, of an odd size and so padded, as RIFF allows.
        bytes.insert(bytes.end(), {'f', 'a', 'c', 't', 3, 0, 0, 0, 1, 2, 3, 0});
        uint32_t size = uint32_t(data.size());
        // Only the low two bytes of the size are filled in, which is enough while the data stays
        // below 65536 bytes.
        bytes.insert(bytes.end(), {'d', 'a', 't', 'a', uint8_t(size), uint8_t(size >> 8), 0, 0});
        bytes.insert(bytes.end(), data.begin(), data.end());
        // A RIFF size leaves out the eight bytes of the tag and the size itself: with two colours
        // the file is 44 bytes long and gives 36.
        uint32_t riffSize = uint32_t(bytes.size() - 8);
        bytes[4] = uint8_t(riffSize);
        bytes[5] = uint8_t(riffSize >> 8);
        return bytes;
    };
    // The same amber twice, once in 8 bits (255 128 4) and once in levels (63 32 1). Both files
    // are 768 bytes without a header, so only their largest value tells them apart, and both must
    // give the same .col.
    std::vector<uint8_t> raw8(768, 0), raw6(768, 0);
    raw8[3] = 255;
    raw8[4] = 128;
    raw8[5] = 4;
    raw6[3] = 63;
    raw6[4] = 32;
    raw6[5] = 1;
    auto text = [](const std::string& t) { return std::vector<uint8_t>(t.begin(), t.end()); };
    struct Case {
        const char* file;
        std::vector<uint8_t> content;
        std::string err;
    };
    const std::string twoBlack = "colours 2 to 255 are black, as in the show\n";
    // The text cases vary what a reader could trip over: a UTF-8 byte order mark, blanks after the
    // first line or the count, a lone CR as line end, and a fourth number. That number is alpha
    // only where the header says RGBA; in rgb.gpl the 10 belongs to the colour's name.
    const Case cases[] = {
        {"rgba.gpl",
         text("\xEF\xBB\xBFGIMP Palette  \r\nName: rgba\r\nColumns: 8\r\nChannels: RGBA\r\n#\r\n"
              "0 0 0 0 Clear\r\n255 128 4 255 Amber\r\n"),
         "facetool: note: rgba.gpl: holds 2 colours; " + twoBlack},
        {"rgb.gpl", text("GIMP Palette\t\nChannels: RGB\n0 0 0\n255 128 4 10 is a name here\n"),
         "facetool: note: rgb.gpl: holds 2 colours; " + twoBlack},
        {"mac.gpl", text("GIMP Palette\r0 0 0\r255 128 4\r"),
         "facetool: note: mac.gpl: holds 2 colours; " + twoBlack},
        {"jasc.pal", text("\xEF\xBB\xBFJASC-PAL \r\n0100\r\n2 \r\n0 0 0\r\n255 128 4\r\n"),
         "facetool: note: jasc.pal: holds 2 colours; " + twoBlack},
        {"riff.pal", riff(2, 0), "facetool: note: riff.pal: holds 2 colours; " + twoBlack},
        {"raw8.pal", raw8,
         "facetool: note: raw8.pal: read as a raw palette of 256 8-bit colours (768 bytes "
         "without a header, values up to 255)\n"},
        {"raw6.pal", raw6,
         "facetool: note: raw6.pal: read as a raw palette of 256 colours in levels 0 to 63, as a "
         "DOS program's and a .col (768 bytes without a header, no value above 63); give --from "
         "act to read 8-bit colours\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFileBytes(Path(c.file), c.content);
        std::string out = std::string(c.file) + ".col";
        ProgramRun run = Tool({"palette", c.file, "-o", out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Amber's green, 128, is no level's colour (level 32 shows as 130): the .col rounds it.
        std::string rounded = "facetool: note: " + out + ": 1 of " +
                              (c.content == raw8 ? "256" : "2") +
                              " colours rounded to the show's levels\n";
        // raw6 already holds levels, so nothing is rounded and its message stands alone. The total
        // in the rounding note is the number of colours the file gives: 256 for raw8, 2 for the
        // others.
        EXPECT_EQ(run.err, c.err + (c.content == raw6 ? "" : rounded));
        std::vector<uint8_t> col = ReadFileBytes(Path(out));
        ASSERT_EQ(col.size(), 768u);
        EXPECT_EQ(std::vector<uint8_t>(col.begin(), col.begin() + 6),
                  (std::vector<uint8_t>{0, 0, 0, 63, 32, 1}));
        // Byte 6 is the red of colour 2, the first colour past the two that were set, which must
        // stay black.
        EXPECT_EQ(col[6], 0);
    }
}

TEST_F(PaletteTest, AnEightBitFileReadAsLevelsIsRecognised) {
    std::vector<uint8_t> eightBit(768, 0);
    // Colour k gets 16k, 16k + 1 and 16k + 2. They pass 63 from colour 4 on, so colours 4 to 15
    // give 12 * 3 = 36 values too high, the first of them 64, as the message below says.
    for (int k = 1; k < 16; ++k)
        for (int c = 0; c < 3; ++c) eightBit[3 * k + c] = uint8_t(k * 16 + c);
    WriteFileBytes(Path("x.col"), eightBit);
    ProgramRun run = Tool({"palette", "x.col", "-o", "x.act"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "facetool: warning: x.col: holds 8-bit colours (0 to 255), not levels 0 "
                       "to 63: 36 of its values are above 63 (the first: red of colour 4 is 64); "
                       "the VGA shows only their low 6 bits, and facetool reads them so; give "
                       "--from act to read 8-bit colours\n");
    // The option outweighs the .col extension. Read as 8-bit, the values are all in range and the
    // warning gives way to the note of rounding. All 15 colours are rounded, since three
    // neighbouring values cannot all be colours of levels that lie about four apart.
    run = Tool({"palette", "x.col", "--from", "act", "-o", "eight.col"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "facetool: note: eight.col: 15 of 256 colours rounded to the show's "
                       "levels\n");
    EXPECT_EQ(ReadFileBytes(Path("eight.col"))[3 * 15], 59); // 240 is nearest level 59
}

TEST_F(PaletteTest, FormatComesFromTheExtensionOrTheOptionNeverTheSize) {
    // The file has exactly the size and content of a .col, so a tool that guessed from the size
    // would accept it.
    WriteFileBytes(Path("colours.bin"), SamplePalette());
    ProgramRun run = Tool({"palette", "colours.bin", "-o", "x.gpl"});
    // Not knowing the format is an error in how the tool was called, with its own exit status,
    // unlike the 1 that unreadable palettes give in the next test.
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_NE(run.err.find("colours.bin: cannot tell the palette format from the name; give "
                           "--from"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(FileExists(Path("x.gpl")));

    // Neither name tells a format, so each side needs its own option: --from for the input and
    // --to for the output.
    run = Tool({"palette", "colours.bin", "--from", "col", "-o", "out.dat", "--to", "act"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(Path("out.dat")).size(), 768u);

    // A .act file is 8-bit even though it has the palette file's size.
    std::vector<uint8_t> eightBit(768, 255);
    WriteFileBytes(Path("white.act"), eightBit);
    ASSERT_EQ(Tool({"palette", "white.act", "-o", "white.col"}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(Path("white.col")), std::vector<uint8_t>(768, 63));
}

// Every refusal names the file, and the line or byte, what was expected there and what was
// found.
TEST_F(PaletteTest, BadInputsGiveAClearErrorAndWriteNothing) {
    // Kept outside the block because the bytes are used twice more: with 768 zeros after them as
    // picture.col, and cut short as cut.png.
    std::vector<uint8_t> png;
    {
        TestPng picture;
        picture.width = 1;
        picture.height = 1;
        picture.pixels = {1, 2, 3, 255};
        // The picture is not marked indexed, so it is written as RGBA. The file stays in the
        // folder for the run after the loop.
        WriteTestPng(Path("rgb.png"), picture);
        png = ReadFileBytes(Path("rgb.png"));
    }
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    // The data chunk claims 4 bytes, and the count in its bytes 2 and 3, at file offset 22, says 3
    // colours, which would need 4 + 3 * 4 = 16.
    const std::string riffPal = std::string("RIFF\x10\0\0\0PAL data\x04\0\0\0\0\x03\x03\0", 24);
    struct Case {
        const char* file;
        std::string content;
        const char* message;
    };
    const Case cases[] = {
        {"short.col", std::string(700, '\1'),
         "short.col: is 700 bytes long; a palette file holds 768 (the show and the editor stop "
         "with "
         "error 100)"},
        {"odd.act", std::string(700, '\1'),
         "odd.act: is 700 bytes long; a colour table (.act) holds 768, or 772 with its colour "
         "count"},
        {"empty.gpl", "",
         "empty.gpl: line 1: expected \"GIMP Palette\", found the end of the file"},
        {"other.gpl", "GIMP palette\n",
         "other.gpl: line 1: expected \"GIMP Palette\", found \"GIMP palette\""},
        {"bad.gpl", "GIMP Palette\n0 0 0\n1 2\n",
         "bad.gpl: line 3: expected red, green and blue from 0 to 255, found \"1 2\""},
        {"big.gpl", "GIMP Palette\n0 0 256\n",
         "big.gpl: line 2: expected red, green and blue from 0 to 255, found \"0 0 256\""},
        {"noalpha.gpl", "GIMP Palette\nChannels: RGBA\n0 0 0 0\n1 2 3\n",
         "noalpha.gpl: line 4: expected red, green, blue and alpha from 0 to 255 (the palette "
         "says \"Channels: RGBA\"), found \"1 2 3\""},
        {"channels.gpl", "GIMP Palette\nChannels: CMYK\n",
         "channels.gpl: line 2: expected \"Channels: RGB\" or \"Channels: RGBA\", found "
         "\"Channels: CMYK\""},
        {"none.gpl", "GIMP Palette\nName: x\n",
         "none.gpl: holds no colours: expected lines of red, green and blue after its header"},
        {"utf16.gpl", "\xFF\xFEG\0I\0M\0P\0",
         "utf16.gpl: is UTF-16 text (it begins with a UTF-16 byte order mark); a text palette is "
         "read as UTF-8 or ASCII: save it as UTF-8"},
        {"jasc.gpl", "JASC-PAL\n",
         "jasc.gpl: is a JASC palette (its first line is \"JASC-PAL\"), not a GIMP palette "
         "(.gpl): name it .pal or give --from pal"},
        {"short.pal", "JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n",
         "short.pal: line 5: expected red, green and blue from 0 to 255 (colour 1 of the 3 that "
         "line 3 gives), found the end of the file"},
        {"count.pal", "JASC-PAL\r\n0100\r\nmany\r\n",
         "count.pal: line 3: expected the number of colours, found \"many\""},
        {"nothing.pal", "JASC-PAL\r\n0100\r\n0\r\n",
         "nothing.pal: line 3: the palette says it holds no colours"},
        {"gimp.pal", "GIMP Palette\n",
         "gimp.pal: is a GIMP palette (its first line is \"GIMP Palette\"), not a JASC, RIFF or "
         "raw palette (.pal): name it .gpl or give --from gpl"},
        {"unknown.pal", "palette\x01",
         "unknown.pal: is not a palette that facetool reads as .pal: expected \"JASC-PAL\" on "
         "line 1 (a JASC palette), \"RIFF\" and the form \"PAL \" (a RIFF palette) or 768 bytes "
         "(a raw palette); it is 8 bytes long and begins \"palette<0x01>\""},
        {"wave.pal", std::string("RIFF\x04\0\0\0WAVE", 12),
         "wave.pal: bytes 8 to 11: expected the form of a RIFF palette, \"PAL \", found "
         "\"WAVE\": this RIFF file is no palette"},
        {"nodata.pal", std::string("RIFF\x04\0\0\0PAL ", 12),
         "nodata.pal: is a RIFF palette without its \"data\" chunk, which holds the colours"},
        {"cut.pal", riffPal,
         "cut.pal: byte 22: the \"data\" chunk gives 3 colours, which take 16 bytes, but it "
         "holds 4"},
        {"riff.act", riffPal,
         "riff.act: is a RIFF palette (it begins \"RIFF\" and is of form \"PAL \"), not a colour "
         "table (.act): name it .pal or give --from pal"},
        {"gimp.col", std::string("GIMP Palette\n") + std::string(800, '\n'),
         "gimp.col: is a GIMP palette (its first line is \"GIMP Palette\"), not a palette file "
         "of levels 0 to 63 (.col): name it .gpl or give --from gpl"},
        {"picture.col", std::string(png.begin(), png.end()) + std::string(768, '\0'),
         "picture.col: is a PNG, not a palette file of levels 0 to 63 (.col): name it .png or "
         "give --from png"},
        {"text.png", "not a png at all", "text.png: is not a PNG file"},
        {"gimp.png", "GIMP Palette\n0 0 0\n",
         "gimp.png: is a GIMP palette (its first line is \"GIMP Palette\"), not a PNG: name it "
         ".gpl or give --from gpl"},
        {"missing.col", "", "missing.col: cannot be opened: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // missing.col is left unwritten so that opening it fails; an empty file would be refused
        // for its length instead.
        if (std::string(c.file) != "missing.col") WriteTextFile(Path(c.file), c.content);
        ProgramRun run = Tool({"palette", c.file, "-o", "out.gpl"});
        EXPECT_EQ(run.exitCode, 1);
        // The whole of standard error must be this one line, so a refusal may not be followed by
        // further messages.
        EXPECT_EQ(run.err, std::string("facetool: ") + c.message + "\n");
        // The cases share one output name. None may create it, so a file left by any of them would
        // show here.
        EXPECT_FALSE(FileExists(Path("out.gpl")));
    }

    // An RGB PNG has no palette to take, and a damaged PNG does not crash the tool.
    ProgramRun run = Tool({"palette", "rgb.png", "-o", "out.gpl"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("rgb.png: is not an indexed PNG"), std::string::npos) << run.err;
    std::vector<uint8_t> cut = png;
    // 20 bytes keep the 8-byte signature and end inside the header chunk, after the picture's
    // width. The file is still known as a PNG, so it is called damaged, where text.png above is
    // called no PNG at all.
    cut.resize(20);
    WriteFileBytes(Path("cut.png"), cut);
    run = Tool({"palette", "cut.png", "-o", "out.gpl"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cut.png: is a damaged PNG"), std::string::npos) << run.err;
}

} // namespace
