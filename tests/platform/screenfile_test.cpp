// Screen files: the raw dump and the indexed PNG screenshot, written from the key script.
#include <png.h>

#include <cstdio>
#include <cstring>

#include "tests/platform/fixture.h"
#include "tests/support/run_program.h"

using ScreenFiles = PlatformTest;

TEST_F(ScreenFiles, DumpAndScreenshotShowTheFrameBufferInTheDacColours) {
    std::string dir = MakeTempDir("screen");
    StartGraphics();
    // The factor 7 is odd, so the bytes run through all 256 colours, and neighbouring rows start
    // with different ones (0, 192, 128, 64), which lets a shifted row be noticed.
    for (int i = 0; i < kScreenBytes; ++i) VideoMemory[i] = uint8_t(i * 7);
    uint8_t dac[768];
    // Entries 64 to 127 get the values 64 to 127, beyond the DAC's six bits. Entry 70 is loaded as
    // 70 and must come back as 70 & 63 = 6.
    for (int i = 0; i < 768; ++i) dac[i] = uint8_t(i % 64 + (i & 64)); // some above 63
    BiosLoadDac(dac);
    std::string script =
        "dump " + dir + "/screen.bin\nscreenshot " + dir + "/screen.png\n" + "type x\n";
    ASSERT_TRUE(UseScriptText(script.c_str()));
    // The script runs as keys are asked for, so getting the x means that the dump and screenshot
    // lines before it are done.
    EXPECT_EQ(ReadKey(), 'x');

    ScreenDump dump;
    ASSERT_TRUE(ReadScreenDump(dir + "/screen.bin", &dump));
    // 64000 pixels and 768 DAC bytes, with nothing else in the file.
    EXPECT_EQ(ReadFileBytes(dir + "/screen.bin").size(), 64768u);
    EXPECT_EQ(std::memcmp(dump.pixels, VideoMemory, kScreenBytes), 0);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(dump.dac[i], dac[i] & 63) << i;

    std::FILE* in = std::fopen((dir + "/screen.png").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, in);
    png_read_info(png, info);
    EXPECT_EQ(png_get_image_width(png, info), 320u);
    EXPECT_EQ(png_get_image_height(png, info), 200u);
    EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png_get_bit_depth(png, info), 8);
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    ASSERT_EQ(count, 256);
    uint8_t rgb[768];
    DacToRgb8(rgb);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(colours[i].red, rgb[i * 3]) << i;
        ASSERT_EQ(colours[i].green, rgb[i * 3 + 1]) << i;
        ASSERT_EQ(colours[i].blue, rgb[i * 3 + 2]) << i;
    }
    png_uint_32 xPerUnit = 0, yPerUnit = 0;
    int unit = -1;
    ASSERT_TRUE(png_get_pHYs(png, info, &xPerUnit, &yPerUnit, &unit));
    // With pixels 1.2 times as tall as wide, 320 x 200 fills a 4:3 picture: 320 / 240. The unit is
    // unknown because only the ratio counts.
    EXPECT_EQ(xPerUnit * 5, yPerUnit * 6); // pixels 1.2 times as tall as wide
    EXPECT_EQ(unit, PNG_RESOLUTION_UNKNOWN);
    uint8_t row[320];
    bool same = true;
    for (int y = 0; y < 200; ++y) {
        // Rows come in order from the top, one byte a pixel at this bit depth.
        png_read_row(png, row, nullptr);
        same = same && std::memcmp(row, VideoMemory + y * 320, 320) == 0;
    }
    EXPECT_TRUE(same);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
}

TEST(ScreenFilesThroughAProgram, UnwritableDumpEndsTheRunWithCode1) {
    std::string dir = MakeTempDir("dumpfail");
    WriteTextFile(dir + "/keys.txt", "type a\ndump nofolder/screen.bin\nkey Esc\n");
    ProgramRun run = RunProgram(PLATFORM_DEMO_PATH, {"--headless", "--script", "keys.txt"}, dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("keys.txt:2: cannot write nofolder/screen.bin"), std::string::npos)
        << run.err;
}
