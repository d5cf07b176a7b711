// facetool palette with 8-bit colours: kept as they are through every 8-bit format (the
// palettes other Debian packages ship included), rounded only into a .col and said so; palettes
// read back from the swatches of a PNG that a tool has rewritten; raw palettes of any count.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "tests/facetool/palette_fixtures.h"
#include "tests/facetool/tool_fixture.h"

namespace {

using PalettePrecisionTest = ToolTest;

const char* const kEightBitFormats[] = {"gpl", "pal", "act", "png", "raw"};

// The GIMP palettes that other packages install (MyPaint's, GIMP's, Inkscape's, Krita's).
std::vector<std::string> ShippedPalettes() {
    std::vector<std::string> found;
    for (const char* folder : {"/usr/share/mypaint/palettes", "/usr/share/gimp/2.0/palettes",
                               "/usr/share/inkscape/palettes", "/usr/share/krita/palettes"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == ".gpl") found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Each palette through each 8-bit format and back to each: the file is byte for byte the one
// written straight from the palette, and its colours are the palette's own 8-bit values.
TEST_F(PalettePrecisionTest, EveryPaletteThroughEveryEightBitFormatComesBackByteForByte) {
    struct Source {
        std::string path;
        std::vector<std::array<int, 3>> colours; // the palette's own, in order
    };
    std::vector<Source> sources;
    std::vector<std::string> shipped = ShippedPalettes();
    // mypaint-data is among the test dependencies: on CI its palettes must be there.
    if (std::getenv("CI")) {
        ASSERT_FALSE(shipped.empty()) << "no shipped GIMP palettes found";
    }
    for (const std::string& path : shipped) {
        std::vector<uint8_t> bytes = ReadFileBytes(path);
        sources.push_back({path, GimpColours(std::string(bytes.begin(), bytes.end()))});
    }
    for (const TestPalette& fixture : FixturePalettes()) {
        WriteFileBytes(Path(fixture.name), fixture.bytes);
        sources.push_back({Path(fixture.name), fixture.colours});
    }
    for (size_t s = 0; s < sources.size(); ++s) {
        const Source& source = sources[s];
        SCOPED_TRACE(source.path);
        ASSERT_FALSE(source.colours.empty());
        std::string home = "p" + std::to_string(s);
        std::filesystem::create_directories(Path(home + "/straight"));
        std::map<std::string, std::vector<uint8_t>> straight;
        for (const char* format : kEightBitFormats) {
            std::string out = home + "/straight/pal." + format;
            ProgramRun run = Tool({"palette", source.path, "-o", out});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            if (source.colours.size() <= 256) { // more are cut, with a warning
                EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
            }
            straight[format] = ReadFileBytes(Path(out));
        }
        // The colours written are the palette's own, not their nearest levels.
        const std::vector<uint8_t>& act = straight["act"];
        ASSERT_EQ(act.size(), 768u);
        for (size_t i = 0; i < source.colours.size() && i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(act[3 * i + c], source.colours[i][c]) << "colour " << i;
        for (const char* via : kEightBitFormats) {
            std::string there = home + "/straight/pal." + via;
            std::filesystem::create_directories(Path(home + "/via-" + via));
            for (const char* format : kEightBitFormats) {
                SCOPED_TRACE(std::string(via) + " to " + format);
                std::string back = home + "/via-" + via + "/pal." + format;
                ProgramRun run = Tool({"palette", there, "-o", back});
                ASSERT_EQ(run.exitCode, 0) << run.err;
                EXPECT_EQ(run.err, std::string(via) == "raw"
                                       ? "facetool: note: " + there +
                                             ": read as a raw palette of 256 8-bit colours (768 "
                                             "bytes without a header)\n"
                                       : "");
                EXPECT_EQ(ReadFileBytes(Path(back)), straight[format]);
            }
        }
    }
}

// Only a .col takes levels: one note counts the colours it rounds, and nothing else is said of
// a palette already on the levels.
TEST_F(PalettePrecisionTest, OnlyAColRoundsAndSaysHowManyColours) {
    WriteTextFile(Path("pj.gpl"), PaintjetText());
    ProgramRun run = Tool({"palette", "pj.gpl", "-o", "pj.col"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "facetool: note: pj.gpl: holds 16 colours; colours 16 to 255 are black, "
                       "as in the show\n"
                       "facetool: note: pj.col: 14 of 16 colours rounded to the show's levels\n");
    std::vector<uint8_t> col = ReadFileBytes(Path("pj.col"));
    ASSERT_EQ(col.size(), 768u);
    const auto colours = PaintjetColours();
    for (size_t i = 0; i < colours.size(); ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(col[3 * i + c], (colours[i][c] * 63 + 127) / 255) << i;

    // The .col back to 8 bits is the levels as shown: no colour is rounded a second time.
    run = Tool({"palette", "pj.col", "-o", "shown.act"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = Tool({"palette", "shown.act", "-o", "again.col"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFileBytes(Path("again.col")), col);
}

// The swatch picture of a palette, as the tools people use rewrite it: the palette comes back
// from what the swatches show, and a warning says what was done when the table does not say it.
TEST_F(PalettePrecisionTest, APaletteIsReadFromItsSwatchesAfterAToolRewritesThePicture) {
    // Nine colours, then black: a table of the picture's different colours holds nine.
    std::string nine = "GIMP Palette\n0 0 0\n";
    for (int k = 1; k < 9; ++k)
        nine += std::to_string(k * 27 + 1) + " " + std::to_string(250 - k * 21) + " " +
                std::to_string(k * k * 3) + "\n";
    WriteTextFile(Path("nine.gpl"), nine);
    WriteTextFile(Path("pj.gpl"), PaintjetText());
    WriteFileBytes(Path("wide.act"), WidePalette());
    for (const char* name : {"nine.gpl", "pj.gpl", "wide.act"}) {
        SCOPED_TRACE(name);
        std::string base = std::filesystem::path(name).stem().string();
        std::filesystem::create_directories(Path(base));
        ASSERT_EQ(Tool({"palette", name, "-o", base + "/swatches.png"}).exitCode, 0);
        ASSERT_EQ(Tool({"palette", name, "-o", base + "/pal.gpl"}).exitCode, 0);
        std::vector<uint8_t> expected = ReadFileBytes(Path(base + "/pal.gpl"));
        TestPng swatches;
        ASSERT_TRUE(ReadTestPng(Path(base + "/swatches.png"), &swatches));
        ASSERT_EQ(swatches.width, 128);

        struct Rewrite {
            const char* tool;
            TestPng png;
            std::string warning; // "" when none
        };
        std::vector<Rewrite> rewrites;
        rewrites.push_back({"kept", swatches, ""});
        TestPng quantised = TableOfUsedColours(swatches, /*sorted=*/true);
        TestPng deduplicated = TableOfUsedColours(swatches, /*sorted=*/false);
        TestPng rgb = AsRgba(swatches);
        std::string at = "facetool: warning: " + base + "/";
        // What a rewritten table gets: a warning that it is not in the swatches' order, or
        // that it is short, or nothing.
        auto toldOf = [&](const char* tool, const TestPng& png) {
            int entries = int(png.palette.size() / 3);
            int differ = 0;
            for (int i = 0; i < entries; ++i)
                if (!std::equal(png.palette.begin() + 3 * i, png.palette.begin() + 3 * i + 3,
                                swatches.palette.begin() + 3 * i))
                    ++differ;
            std::string file = at + tool + ".png: ";
            if (differ)
                return file + "its palette table is in another order than its swatches (" +
                       std::to_string(differ) + " of its " + std::to_string(entries) +
                       " entries differ, as after a tool that sorts or shrinks the table); the "
                       "256 colours are read from the 16 x 16 swatches, in their order\n";
            if (entries < 256)
                return file + "its palette table holds " + std::to_string(entries) +
                       " colours; the 256 colours are read from its 16 x 16 swatches\n";
            return std::string();
        };
        rewrites.push_back({"pngquant", quantised, toldOf("pngquant", quantised)});
        rewrites.push_back({"zopflipng", deduplicated, toldOf("zopflipng", deduplicated)});
        rewrites.push_back({"rgb", rgb,
                            at + "rgb.png: has no palette table (an RGB picture); its 256 "
                                 "colours are read from its 16 x 16 swatches\n"});
        for (const Rewrite& rewrite : rewrites) {
            SCOPED_TRACE(rewrite.tool);
            std::string png = base + "/" + rewrite.tool + ".png";
            WriteTestPng(Path(png), rewrite.png);
            std::filesystem::create_directories(Path(base + "/" + rewrite.tool));
            std::string out = base + "/" + rewrite.tool + "/pal.gpl";
            ProgramRun run = Tool({"palette", png, "-o", out});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.err, rewrite.warning);
            EXPECT_EQ(ReadFileBytes(Path(out)), expected);
        }
        // ImageMagick itself, to RGB and as it rewrites a PNG by default.
        for (const char* target : {"PNG24:", ""}) {
            SCOPED_TRACE(std::string("convert ") + target);
            std::filesystem::create_directories(Path(base + "/magick"));
            std::string png = base + "/magick" + (*target ? "24" : "") + ".png";
            ProgramRun convert = RunProgram(kConvert, {base + "/swatches.png", target + png}, dir);
            ASSERT_EQ(convert.exitCode, 0) << convert.err;
            std::string out = base + "/magick/pal" + (*target ? "24" : "") + ".gpl";
            ProgramRun run = Tool({"palette", png, "-o", out});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
            std::vector<uint8_t> got = ReadFileBytes(Path(out));
            // The Name line is the output's name: compare the colours.
            EXPECT_EQ(GimpColours(std::string(got.begin(), got.end())),
                      GimpColours(std::string(expected.begin(), expected.end())));
        }
    }

    // A picture that is no swatches gives its table, or nothing when it has none.
    TestPng face;
    face.width = 5;
    face.height = 3;
    face.pixels.assign(5 * 3 * 4, 200);
    WriteTestPng(Path("face.png"), face);
    ProgramRun run = Tool({"palette", "face.png", "-o", "face.gpl"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "facetool: face.png: is not an indexed PNG and not a picture of 16 x 16 "
                       "swatches: it has no palette to take\n");
    face.indexed = true;
    face.pixels.assign(5 * 3, 1);
    face.palette = {0, 0, 0, 250, 20, 7};
    WriteTestPng(Path("table.png"), face);
    run = Tool({"palette", "table.png", "-o", "table.act"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<uint8_t> act = ReadFileBytes(Path("table.act"));
    EXPECT_EQ(std::vector<uint8_t>(act.begin(), act.begin() + 6), face.palette);

    // A face of 16 x 16 exported at scale 8 looks like swatches, but its table is its palette.
    std::vector<uint8_t> pixels(256);
    for (int p = 0; p < 256; ++p) pixels[p] = uint8_t(1 + p % 3);
    WriteFileBytes(Path("big.fac"), FaceBytes(16, 16, pixels));
    ASSERT_EQ(Tool({"export", "big.fac", "--palette", "wide.act", "-o", "big.png", "--scale", "8"})
                  .exitCode,
              0);
    run = Tool({"palette", "big.png", "-o", "big.act"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFileBytes(Path("big.act")), WidePalette());
}

// Raw palettes of 3 bytes a colour, as emulators ship them (a NES palette: 64 colours, 192
// bytes), read with --from raw or as .raw; a .pal of such a size says how to read it.
TEST_F(PalettePrecisionTest, RawPalettesOfAnyWholeCountOfColours) {
    std::vector<uint8_t> nes(192);
    for (int i = 0; i < 192; ++i) nes[i] = uint8_t((i * 37 + 11) % 256);
    WriteFileBytes(Path("nes.pal"), nes);
    WriteFileBytes(Path("nes.raw"), nes);
    ProgramRun run = Tool({"palette", "nes.pal", "-o", "refused.act"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("it is 192 bytes long and begins \"<0x0B>0Uz<0x9F>"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("; as 64 raw colours of 3 bytes it is read with --from raw\n"),
              std::string::npos)
        << run.err;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"palette", "nes.pal", "--from", "raw", "-o", "a.act"},
          std::vector<std::string>{"palette", "nes.raw", "-o", "b.act"}}) {
        SCOPED_TRACE(args[1]);
        run = Tool(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "facetool: note: " + args[1] +
                               ": read as a raw palette of 64 8-bit colours (192 bytes without a "
                               "header)\n"
                               "facetool: note: " +
                               args[1] +
                               ": holds 64 colours; colours 64 to 255 are black, as in the "
                               "show\n");
        std::vector<uint8_t> act = ReadFileBytes(Path(args.back()));
        ASSERT_EQ(act.size(), 768u);
        EXPECT_EQ(std::vector<uint8_t>(act.begin(), act.begin() + 192), nes);
        EXPECT_EQ(std::count(act.begin() + 192, act.end(), 0), 768 - 192);
    }
    // Levels (no value above 63) and counts that are no whole number of colours.
    WriteFileBytes(Path("dos.raw"), {63, 0, 0, 0, 32, 1});
    run = Tool({"palette", "dos.raw", "-o", "dos.col"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "facetool: note: dos.raw: read as a raw palette of 2 colours in levels 0 to 63, no "
              "value above 63 (6 bytes without a header)");
    EXPECT_EQ(ReadFileBytes(Path("dos.col"))[4], 32);
    for (size_t size : {size_t(0), size_t(100)}) {
        WriteFileBytes(Path("odd.raw"), std::vector<uint8_t>(size, 7));
        run = Tool({"palette", "odd.raw", "-o", "odd.act"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "facetool: odd.raw: is " + std::to_string(size) +
                               " bytes long; a raw palette holds 3 bytes a colour (red, green, "
                               "blue), a whole number of them\n");
        EXPECT_FALSE(FileExists(Path("odd.act")));
    }
}

} // namespace
