// facetool export and import of faces in a palette of 8-bit colours, with the picture passed
// through the tools artists use in between (kept, its table rewritten or reduced, made RGB):
// the same indices and no false warning; and what import says of PNG details it does not use.
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/facetool/palette_fixtures.h"
#include "tests/facetool/tool_fixture.h"

namespace {

using RoundTripTest = ToolTest;

const std::string kPaintjetNote =
    "facetool: note: pj.gpl: holds 16 colours; colours 16 to 255 are black, as in the show\n";

// A face of every colour 0..8 of the Paintjet palette (no repeated one), or of 0..15.
std::vector<uint8_t> PaintjetFace(bool repeats) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 32; ++i) pixels.push_back(uint8_t(repeats ? i % 16 : i % 9));
    return FaceBytes(8, 4, pixels);
}

// The picture with its colours as the show displays them, as a tool given the .col made from
// the palette (or an older facetool) writes them.
TestPng OnTheLevels(const TestPng& png) {
    TestPng out = AsRgba(png);
    for (size_t p = 0; p < out.pixels.size(); ++p)
        if (p % 4 != 3)
            out.pixels[p] = uint8_t((((out.pixels[p] * 63 + 127) / 255) * 255 + 31) / 63);
    return out;
}

TEST_F(RoundTripTest, AFaceComesBackWithItsIndicesThroughEveryKindOfTool) {
    WriteTextFile(Path("pj.gpl"), PaintjetText());
    struct Rewriter {
        const char* name;
        std::function<bool(const std::string& in, const std::string& out)> rewrite;
        bool keepsIndices; // the picture stays indexed in the palette's own table
    };
    auto withLibpng = [](TestPng (*change)(const TestPng&)) {
        return [change](const std::string& in, const std::string& out) {
            TestPng png;
            if (!ReadTestPng(in, &png)) return false;
            WriteTestPng(out, change(png));
            return true;
        };
    };
    auto magick = [this](const std::string& prefix) {
        return [this, prefix](const std::string& in, const std::string& out) {
            return RunProgram(kConvert, {in, prefix + out}, dir).exitCode == 0;
        };
    };
    const Rewriter tools[] = {
        {"kept", withLibpng([](const TestPng& png) { return png; }), true},
        {"table cut after the last colour used (optipng)", withLibpng([](const TestPng& png) {
             TestPng out = png;
             out.palette.resize(16 * 3);
             return out;
         }),
         true},
        {"table of the colours used, sorted (pngquant)",
         withLibpng([](const TestPng& png) { return TableOfUsedColours(png, true); }), false},
        {"table of the colours used, in order (zopflipng)",
         withLibpng([](const TestPng& png) { return TableOfUsedColours(png, false); }), false},
        {"RGBA (PIL, GIMP)", withLibpng(AsRgba), false},
        {"RGBA on the show's levels", withLibpng(OnTheLevels), false},
        {"ImageMagick", magick(""), false},
        {"ImageMagick PNG8", magick("PNG8:"), false},
        {"ImageMagick PNG32", magick("PNG32:"), false},
    };
    for (bool repeats : {false, true}) {
        std::vector<uint8_t> face = PaintjetFace(repeats);
        WriteFileBytes(Path("face.fac"), face);
        std::filesystem::remove(Path("face.png"));
        ASSERT_EQ(Tool({"export", "face.fac", "--palette", "pj.gpl", "-o", "face.png"}).exitCode,
                  0);
        for (size_t t = 0; t < std::size(tools); ++t) {
            const auto& tool = tools[t];
            SCOPED_TRACE(std::string(tool.name) + (repeats ? ", repeated colours" : ""));
            std::string png = "tool" + std::to_string(t) + (repeats ? "r" : "") + ".png";
            std::string back = png + ".fac";
            ASSERT_TRUE(tool.rewrite(Path("face.png"), Path(png)));
            ProgramRun run = Tool({"import", png, "--palette", "pj.gpl", "-o", back});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            std::vector<uint8_t> got = ReadFileBytes(Path(back));
            // A picture indexed in the palette (its table the palette's first colours) keeps its
            // indices; any other takes the lowest index of a repeated colour and says so once.
            TestPng rewritten;
            ASSERT_TRUE(ReadTestPng(Path(png), &rewritten));
            std::vector<uint8_t> own(768, 0);
            const TestColours colours = PaintjetColours();
            for (size_t i = 0; i < colours.size(); ++i)
                for (int c = 0; c < 3; ++c) own[3 * i + c] = uint8_t(colours[i][c]);
            bool byIndex =
                rewritten.indexed && rewritten.palette.size() <= own.size() &&
                std::equal(rewritten.palette.begin(), rewritten.palette.end(), own.begin());
            EXPECT_TRUE(byIndex || !tool.keepsIndices);
            std::vector<uint8_t> expected = face;
            long ambiguous = 0;
            for (size_t p = 2; p < face.size(); ++p) {
                if (!tool.keepsIndices && face[p] > 8) expected[p] = uint8_t(face[p] - 8);
                if (face[p] != 0 && face[p] != 8) ++ambiguous;
            }
            EXPECT_EQ(got, expected);
            EXPECT_EQ(run.err,
                      kPaintjetNote +
                          (byIndex ? ""
                                   : "facetool: note: " + png + ": " + std::to_string(ambiguous) +
                                         " pixels have a colour that the palette holds more than "
                                         "once (colour 1 is also colour 9) and take the lowest "
                                         "index, as the picture does not say which it was (a "
                                         "PNG indexed in this palette keeps its indices)\n"));
        }
    }
    // Against the .col made from the palette the pictures are exact too.
    ASSERT_EQ(Tool({"palette", "pj.gpl", "-o", "pj.col"}).exitCode, 0);
    ProgramRun run = Tool({"import", "tool4.png", "--palette", "pj.col", "-o", "col.fac"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(Path("col.fac")), PaintjetFace(false));
}

// Export writes the palette's own 8-bit colours in the PNG's table.
TEST_F(RoundTripTest, ExportWritesThePalettesOwnColours) {
    WriteTextFile(Path("pj.gpl"), PaintjetText());
    WriteFileBytes(Path("face.fac"), PaintjetFace(true));
    ASSERT_EQ(Tool({"export", "face.fac", "--palette", "pj.gpl", "-o", "face.png"}).exitCode, 0);
    TestPng png;
    ASSERT_TRUE(ReadTestPng(Path("face.png"), &png));
    ASSERT_EQ(png.palette.size(), 768u);
    const TestColours colours = PaintjetColours();
    for (size_t i = 0; i < colours.size(); ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(png.palette[3 * i + c], colours[i][c]) << i;
}

// A PNG's bytes with one more chunk after its header (IHDR).
std::vector<uint8_t> WithChunk(std::vector<uint8_t> png, const char* type,
                               const std::vector<uint8_t>& data) {
    std::vector<uint8_t> chunk = {uint8_t(data.size() >> 24), uint8_t(data.size() >> 16),
                                  uint8_t(data.size() >> 8), uint8_t(data.size())};
    chunk.reserve(12 + data.size());
    for (int i = 0; i < 4; ++i) chunk.push_back(uint8_t(type[i]));
    // Byte by byte: the AArch64 compiler's bounds warning misreads a range insert here.
    for (uint8_t byte : data) chunk.push_back(byte);
    uLong crc = crc32(0, chunk.data() + 4, uInt(chunk.size() - 4));
    chunk.insert(chunk.end(),
                 {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
    const size_t afterHeader = 8 + 8 + 13 + 4;
    png.insert(png.begin() + afterHeader, chunk.begin(), chunk.end());
    return png;
}

// An ICC profile of the given data colour space: its header, no tags, and filler bytes (libpng
// takes a profile whose compressed bytes pass the 81 it reads with the profile's name).
std::vector<uint8_t> IccProfile(const char* colourSpace) {
    const size_t size = 400;
    std::vector<uint8_t> profile(size, 0);
    profile[2] = uint8_t(size >> 8);
    profile[3] = uint8_t(size);
    profile[8] = 2; // version 2.1
    profile[9] = 0x10;
    std::memcpy(profile.data() + 12, "mntr", 4);      // a display profile
    std::memcpy(profile.data() + 16, colourSpace, 4); // "RGB ", "GRAY", "CMYK"
    std::memcpy(profile.data() + 20, "XYZ ", 4);      // its connection space
    std::memcpy(profile.data() + 36, "acsp", 4);      // the signature
    const uint8_t d50[12] = {0, 0, 0xf6, 0xd6, 0, 1, 0, 0, 0, 0, 0xd3, 0x2d};
    std::memcpy(profile.data() + 68, d50, 12);
    for (size_t i = 136; i < size; ++i) profile[i] = uint8_t((i * 7919) >> 3); // after 0 tags
    return profile;
}

std::vector<uint8_t> IccpChunk(const char* name, const std::vector<uint8_t>& profile) {
    std::vector<uint8_t> data(name, name + std::strlen(name) + 1);
    data.push_back(0); // deflate
    uLongf size = compressBound(uLong(profile.size()));
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, profile.data(), uLong(profile.size()));
    data.insert(data.end(), packed.begin(), packed.begin() + long(size));
    return data;
}

// A 16-bit RGB PNG, with a gAMA chunk when gamma is not 0.
void Write16BitPng(const std::string& path, int width, const std::vector<uint16_t>& rgb,
                   int gamma) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(write);
    std::vector<uint8_t> row(size_t(width) * 6);
    if (setjmp(png_jmpbuf(write))) {
        png_destroy_write_struct(&write, &info);
        std::fclose(file);
        FAIL() << "libpng could not write " << path;
    }
    png_init_io(write, file);
    png_set_IHDR(write, info, uint32_t(width), 1, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (gamma) png_set_gAMA_fixed(write, info, gamma);
    png_write_info(write, info);
    for (size_t i = 0; i < rgb.size(); ++i) {
        row[2 * i] = uint8_t(rgb[i] >> 8);
        row[2 * i + 1] = uint8_t(rgb[i]);
    }
    png_write_row(write, row.data());
    png_write_end(write, info);
    png_destroy_write_struct(&write, &info);
    std::fclose(file);
}

TEST_F(RoundTripTest, WhatImportSaysOfTheDetailsItDoesNotUse) {
    WriteTextFile(Path("two.gpl"), "GIMP Palette\n0 0 0\n244 240 232\n");
    const std::string note =
        "facetool: note: two.gpl: holds 2 colours; colours 2 to 255 are black, as in the show\n";
    // Two pixels: the palette's colour 1, and one clear.
    TestPng plain;
    plain.width = 2;
    plain.height = 1;
    plain.pixels = {244, 240, 232, 255, 9, 9, 9, 0};
    WriteTestPng(Path("plain.png"), plain);
    std::vector<uint8_t> bytes = ReadFileBytes(Path("plain.png"));

    // A colour profile that does not fit the picture is never used, so nothing is said of it.
    for (const char* space : {"GRAY", "CMYK"}) {
        SCOPED_TRACE(space);
        std::string name = std::string("icc-") + space + ".png";
        WriteFileBytes(Path(name), WithChunk(bytes, "iCCP", IccpChunk("wrong", IccProfile(space))));
        ProgramRun run = Tool({"import", name, "--palette", "two.gpl", "-o", name + ".fac"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, note);
        EXPECT_EQ(ReadFileBytes(Path(name + ".fac")), FaceBytes(2, 1, {1, 0}));
    }

    // A tRNS chunk in a picture with an alpha channel: left out, and the alpha still counts.
    WriteFileBytes(Path("trns.png"), WithChunk(bytes, "tRNS", {0, 9, 0, 9, 0, 9}));
    ProgramRun run = Tool({"import", "trns.png", "--palette", "two.gpl", "-o", "trns.fac"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, note + "facetool: warning: trns.png: tRNS: invalid with alpha channel (a "
                              "picture with an alpha channel may not have a tRNS chunk: the "
                              "chunk is left out and each pixel's own alpha is used)\n");
    EXPECT_EQ(ReadFileBytes(Path("trns.fac")), FaceBytes(2, 1, {1, 0}));

    // A 16-bit picture in linear light (as GIMP exports one) is named as the likely cause of
    // colours off the palette; an sRGB one, or one on the palette, is not.
    const std::vector<uint16_t> linear = {0xe91c, 0xdf5a, 0xcd2a, 0x0000, 0x0000, 0x0000};
    const std::vector<uint16_t> exact = {244 * 257, 240 * 257, 232 * 257, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<uint16_t> rgb;
        int gamma;
        std::string warning;
    };
    const std::string inexact = "facetool: warning: %s: 1 pixel has no exact colour in the "
                                "palette and takes the nearest";
    auto at = [&](const char* name) {
        std::string text = inexact;
        text.replace(text.find("%s"), 2, name);
        return text;
    };
    const Case cases[] = {
        {"linear.png", linear, 100000,
         at("linear.png") + "; it is a 16-bit picture in linear light, as its gamma of 1.00000 "
                            "says, and facetool takes pixels as their values: export it as 8-bit "
                            "sRGB to keep the palette's colours\n"},
        {"other.png", linear, 80000,
         at("other.png") + "; it is a 16-bit picture not in sRGB, as its gamma of 0.80000 says, "
                           "and facetool takes pixels as their values: export it as 8-bit sRGB "
                           "to keep the palette's colours\n"},
        {"srgb.png", linear, 45455, at("srgb.png") + "\n"},
        {"none.png", linear, 0, at("none.png") + "\n"},
        {"exact.png", exact, 100000, ""},
    };
    // GIMP's linear export names its profile so.
    Write16BitPng(Path("gimp.png"), 2, linear, 0);
    WriteFileBytes(Path("gimp.png"),
                   WithChunk(ReadFileBytes(Path("gimp.png")), "iCCP",
                             IccpChunk("GIMP built-in Linear RGB", IccProfile("RGB "))));
    run = Tool({"import", "gimp.png", "--palette", "two.gpl", "-o", "gimp.fac"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, note + at("gimp.png") +
                           "; it is a 16-bit picture in linear light, as its colour profile \"GIMP "
                           "built-in Linear RGB\" says, and facetool takes pixels as their "
                           "values: export it as 8-bit sRGB to keep the palette's colours\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write16BitPng(Path(c.name), 2, c.rgb, c.gamma);
        run = Tool({"import", c.name, "--palette", "two.gpl", "-o", std::string(c.name) + ".fac"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, note + c.warning);
    }
}

} // namespace
