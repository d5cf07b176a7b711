// Save, Load and Palette Load through the real mobedit, driven by key scripts: the bytes on
// disk, what the slot and the screen show afterwards, and the failures that end the program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/editor/editor_run.h"

namespace {

std::string Command(const char* key, const std::string& name) {
    return "type " + std::string(key) + "\ntype " + name + "\nkey Enter\n";
}

ScreenDump ReadDump(const std::string& path) {
    ScreenDump dump{};
    EXPECT_TRUE(ReadScreenDump(path, &dump)) << path;
    return dump;
}

TEST(FileCommands, LoadThenSaveRoundTrips) {
    struct Case {
        int sx, sy, extra; // extra bytes after the last row are never read
        size_t savedSize;
    };
    const Case cases[] = {
        {10, 5, 0, 52}, {1, 1, 0, 3}, {80, 80, 0, 6402}, {10, 5, 9, 52}, {3, 80, 0, 242}};
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.sx) + " x " + std::to_string(test.sy));
        std::string dir = MakeTempDir("roundtrip");
        std::vector<uint8_t> face = FaceFile(test.sx, test.sy, 1, test.extra);
        WriteFileBytes(dir + "/in.fac", face);
        // The cursor stands on cell (3, 0) when Load runs; Load puts it back on (0, 0).
        ProgramRun run =
            RunEditor(dir, "key Right\nkey Right\nkey Right\n" + Command("L", "in.fac") + "dump " +
                               dir + "/after.dump\n" + Command("S", "out.fac") + "key Esc\n");
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        std::vector<uint8_t> saved = ReadFileBytes(dir + "/out.fac");
        EXPECT_EQ(saved.size(), test.savedSize);
        face.resize(test.savedSize);
        EXPECT_EQ(saved, face);

        ScreenDump dump = ReadDump(dir + "/after.dump");
        int wrongPreview = 0;
        for (int r = 0; r < 80; r++)
            for (int c = 0; c < 80; c++) {
                int expected = c < test.sx && r < test.sy ? FacePixel(face, c, r) : 0;
                if (dump.At(185 + c, r) != expected) wrongPreview++;
            }
        EXPECT_EQ(wrongPreview, 0);
        EXPECT_EQ(dump.At(2, 2), uint8_t(FacePixel(face, 0, 0) + 100))
            << "cursor marker on cell (0, 0)";
        uint8_t underCell3 = test.sx > 3 ? FacePixel(face, 3, 0) : 0;
        EXPECT_EQ(dump.At(17, 2), underCell3) << "no marker left on cell (3, 0)";
        for (int y = 182; y < 200; y++) EXPECT_EQ(dump.At(100, y), 0) << "prompt area row " << y;
    }
}

TEST(FileCommands, SaveAfterTheSizeCommandsWritesOnlyTheNewSize) {
    std::string dir = MakeTempDir("resize");
    std::vector<uint8_t> face = FaceFile(10, 5, 2);
    WriteFileBytes(dir + "/in.fac", face);
    ProgramRun run =
        RunEditor(dir, Command("L", "in.fac") + "type x\ntype 4\nkey Enter\n" +
                           "type Y\ntype 2\nkey Enter\n" + Command("s", "out.fac") + "key Esc\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::vector<uint8_t> expected{4, 2};
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 4; c++) expected.push_back(FacePixel(face, c, r));
    EXPECT_EQ(ReadFileBytes(dir + "/out.fac"), expected);
}

// A fresh slot is 80 x 80 of colour 0; the name reaches the file system with its blanks.
TEST(FileCommands, SaveKeepsBlanksInTheNameAndReplacesAnExistingFile) {
    std::string dir = MakeTempDir("replace");
    WriteFileBytes(dir + "/ a.fac ", FaceFile(10, 5));
    ProgramRun run =
        RunEditor(dir, "type S\nkey Space\ntype a.fac\nkey Space\nkey Enter\nkey Esc\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::vector<uint8_t> blank(6402, 0);
    blank[0] = blank[1] = 80;
    EXPECT_EQ(ReadFileBytes(dir + "/ a.fac "), blank);
    EXPECT_EQ(Listing(dir), std::vector<std::string>{" a.fac "});
}

// Names are cut to their first 79 characters, for Save and Load alike.
TEST(FileCommands, LongNamesAreCutTo79Characters) {
    std::string dir = MakeTempDir("longname");
    std::string typed(79, 'n');
    WriteFileBytes(dir + "/in.fac", FaceFile(6, 4, 8));
    ProgramRun run = RunEditor(dir, Command("L", "in.fac") + Command("S", typed + "SAVED") +
                                        "key Right\nkey Space\n" + Command("L", typed + "LOADED") +
                                        Command("S", "out.fac") + "key Esc\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"in.fac", typed, "out.fac"}));
    EXPECT_EQ(ReadFileBytes(dir + "/out.fac"), FaceFile(6, 4, 8)) << "Load read the cut name";
}

// A face whose width or height is 0 or above 80 does not fit a slot: Load refuses it and the
// slot keeps its image, while the cursor and view reset and the redraw follow as after any Load.
// A file that cannot be opened is treated the same way.
TEST(FileCommands, LoadRefusesFacesThatDoNotFitAndFilesThatCannotBeOpened) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes; // empty: no file of that name
        bool readOnly;
    };
    const Case cases[] = {
        {"width 0", FaceFile(0, 5), false},       {"height 0", FaceFile(5, 0), false},
        {"both 0", FaceFile(0, 0), false},        {"width 81", FaceFile(81, 5), false},
        {"height 81", FaceFile(5, 81), false},    {"91 x 95", FaceFile(91, 95), false},
        {"255 x 255", FaceFile(255, 255), false}, {"missing file", {}, false},
        {"read-only file", FaceFile(4, 4), true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::string dir = MakeTempDir("refuse");
        std::vector<uint8_t> good = FaceFile(7, 3, 5);
        WriteFileBytes(dir + "/good.fac", good);
        if (!test.bytes.empty()) WriteFileBytes(dir + "/bad.fac", test.bytes);
        if (test.readOnly) chmod((dir + "/bad.fac").c_str(), 0444);
        ProgramRun run = RunEditor(
            dir, Command("L", "good.fac") + "key Right\nkey Down\n" + Command("l", "bad.fac") +
                     "dump " + dir + "/after.dump\n" + Command("S", "out.fac") + "key Esc\n");
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(ReadFileBytes(dir + "/out.fac"), good);
        ScreenDump dump = ReadDump(dir + "/after.dump");
        EXPECT_EQ(dump.At(2, 2), uint8_t(FacePixel(good, 0, 0) + 100))
            << "cursor back on cell (0, 0)";
        EXPECT_EQ(dump.At(7, 7), FacePixel(good, 1, 1)) << "marker gone from cell (1, 1)";
        EXPECT_EQ(dump.At(185 + 6, 2), FacePixel(good, 6, 2)) << "preview shows the kept image";
    }
}

TEST(FileCommands, ShortFaceFilesEndTheProgramWithError100) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* site;
    };
    std::vector<uint8_t> cut = FaceFile(10, 5);
    cut.pop_back();
    const Case cases[] = {
        {{}, "0030:0005"}, {{10}, "0030:0005"}, {{10, 5}, "0030:0006"}, {cut, "0030:0006"}};
    for (const Case& test : cases) {
        std::string dir = MakeTempDir("shortface");
        WriteFileBytes(dir + "/in.fac", test.bytes);
        ProgramRun run = RunEditor(dir, Command("L", "in.fac") + "key Esc\n");
        EXPECT_EQ(run.exitCode, 100) << test.bytes.size() << " bytes";
        EXPECT_EQ(run.out, Report(100, test.site)) << test.bytes.size() << " bytes";
    }
}

// Enter at once at any of the three prompts does nothing at all: the screen and the colours are
// as before, and no file appears.
TEST(FileCommands, EmptyNameDoesNothing) {
    for (const char* key : {"S", "L", "`"}) {
        SCOPED_TRACE(key);
        std::string dir = MakeTempDir("emptyname");
        std::string dumps = MakeTempDir("emptyname-dumps");
        ProgramRun run =
            RunEditor(dir, "key Right\ndump " + dumps + "/before.dump\ntype " + key +
                               "\nkey Enter\ndump " + dumps + "/after.dump\nkey Esc\n");
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_TRUE(Listing(dir).empty());
        ScreenDump before = ReadDump(dumps + "/before.dump");
        ScreenDump after = ReadDump(dumps + "/after.dump");
        EXPECT_EQ(std::vector<uint8_t>(after.pixels, after.pixels + 64000),
                  std::vector<uint8_t>(before.pixels, before.pixels + 64000));
        EXPECT_EQ(std::vector<uint8_t>(after.dac, after.dac + 768),
                  std::vector<uint8_t>(before.dac, before.dac + 768));
    }
}

// Save writes into a temporary file beside the old one and puts it in place only when every
// byte is on disk, so a failing Save keeps the old face and leaves nothing else behind.
TEST(FileCommands, FailingSaveKeepsTheOldFile) {
    struct Case {
        const char* what;
        const char* name;
        bool readOnly;
        std::vector<std::string> wrapper;
        int error;
    };
    const Case cases[] = {
        // A file-size limit of 2 KiB: the disk does not take the 6,402 bytes of an 80 x 80 face.
        {"full disk",
         "face.fac",
         false,
         {"-c", "ulimit -f 4 && exec \"$0\" \"$@\"", MOBEDIT_PATH},
         101},
        {"read-only file", "face.fac", true, {}, 5},
        {"missing folder", "nowhere/face.fac", false, {}, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::string dir = MakeTempDir("failsave");
        std::vector<uint8_t> old = FaceFile(10, 5, 3);
        WriteFileBytes(dir + "/face.fac", old);
        if (test.readOnly) chmod((dir + "/face.fac").c_str(), 0444);
        ProgramRun run = RunEditor(dir, Command("S", test.name) + "key Esc\n", test.wrapper);
        EXPECT_EQ(run.exitCode, test.error) << run.err;
        EXPECT_TRUE(std::regex_match(
            run.out, std::regex("Runtime error " + std::to_string(1000 + test.error).substr(1) +
                                " at 0030:[0-9A-F]{4}\\.\r\n")))
            << run.out;
        EXPECT_EQ(ReadFileBytes(dir + "/face.fac"), old);
        EXPECT_EQ(Listing(dir), std::vector<std::string>{"face.fac"});
    }
}

TEST(FileCommands, PaletteLoadUploadsTheFirst768BytesAndRedrawsNothing) {
    struct Case {
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> longer;
    for (int i = 0; i < 1000; i++) longer.push_back(uint8_t(i * 7 % 64));
    const Case cases[] = {{std::vector<uint8_t>(768, 0)}, {longer}};
    for (const Case& test : cases) {
        std::string dir = MakeTempDir("palette");
        WriteFileBytes(dir + "/x.col", test.bytes);
        ProgramRun run =
            RunEditor(dir, "key Down\ndump " + dir + "/before.dump\n" + Command("`", "x.col") +
                               "dump " + dir + "/after.dump\nkey Esc\n");
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        ScreenDump before = ReadDump(dir + "/before.dump");
        ScreenDump after = ReadDump(dir + "/after.dump");
        EXPECT_EQ(std::vector<uint8_t>(after.dac, after.dac + 768),
                  std::vector<uint8_t>(test.bytes.begin(), test.bytes.begin() + 768));
        EXPECT_EQ(std::vector<uint8_t>(after.pixels, after.pixels + 64000),
                  std::vector<uint8_t>(before.pixels, before.pixels + 64000));
    }
}

TEST(FileCommands, PaletteLoadOfAMissingFileKeepsTheColoursAndAShortFileGives100) {
    std::string dir = MakeTempDir("palette-fail");
    WriteFileBytes(dir + "/good.col", std::vector<uint8_t>(768, 21));
    WriteFileBytes(dir + "/short.col", std::vector<uint8_t>(767, 0));
    ProgramRun run =
        RunEditor(dir, Command("`", "good.col") + Command("`", "missing.col") + "dump " + dir +
                           "/after.dump\n" + Command("`", "short.col") + "key Esc\n");
    EXPECT_EQ(run.exitCode, 100);
    EXPECT_EQ(run.out, Report(100, "0030:0008"));
    ScreenDump after = ReadDump(dir + "/after.dump");
    EXPECT_EQ(std::vector<uint8_t>(after.dac, after.dac + 768), std::vector<uint8_t>(768, 21));
}

// Before any palette was loaded, a file that cannot be opened uploads the editor's palette as
// it stands: the default colours, so the screen keeps its colours instead of going black.
TEST(FileCommands, PaletteLoadOfAMissingFileFirstKeepsTheDefaultColours) {
    std::string dir = MakeTempDir("palette-first");
    ProgramRun run =
        RunEditor(dir, "key Down\ndump " + dir + "/before.dump\n" + Command("`", "missing.col") +
                           "dump " + dir + "/after.dump\nkey Esc\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ScreenDump before = ReadDump(dir + "/before.dump");
    ScreenDump after = ReadDump(dir + "/after.dump");
    EXPECT_EQ(std::vector<uint8_t>(after.dac, after.dac + 768),
              std::vector<uint8_t>(before.dac, before.dac + 768));
    EXPECT_NE(std::vector<uint8_t>(after.dac, after.dac + 768), std::vector<uint8_t>(768, 0));
}

TEST(FileCommands, InvalidNumberAtTheWidthCommandEndsTheProgramWith106) {
    std::string dir = MakeTempDir("width106");
    ProgramRun run = RunEditor(dir, "type X\ntype 12abc\nkey Enter\nkey Esc\n");
    EXPECT_EQ(run.exitCode, 106);
    EXPECT_EQ(run.out, Report(106, "0031:0001"));
}

} // namespace
