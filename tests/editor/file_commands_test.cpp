// Save, Load and Palette Load through the real mobedit, driven by key scripts: the bytes on
// disk, what the slot and the screen show afterwards, and the failures that end the program.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <regex>
#include <string>
#include <vector>

#include "tests/editor/editor_harness.h"
#include "tests/editor/editor_run.h"

namespace {

namespace fs = std::filesystem;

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

// A name over the file services' 79 characters is refused at each prompt, saying so, before
// any file is touched: two long names never become one file, and the slots stay unsaved (a
// Ctrl-Break then rescues them). 79 characters are taken as they are.
TEST(FileCommands, NamesOverTheLimitAreRefusedAndNeverMeanAnotherFile) {
    std::string dir = MakeTempDir("longname");
    std::string dumps = MakeTempDir("longname-dumps");
    const std::string stem(80, 'f'), fits(79, 'n');
    WriteFileBytes(dir + "/" + fits, FaceFile(6, 4, 8));
    const char* paint = "caps on\nkey Down\ncaps off\nkey Space\n";
    std::string script = std::string(paint) + Command("S", stem + "-v1.fac") + "dump " + dumps +
                         "/save.dump\ntype +\n" + paint + Command("S", stem + "-v2.fac") +
                         Command("L", stem + "-v1.fac") + "dump " + dumps + "/load.dump\n" +
                         Command("`", stem + ".col") + "dump " + dumps + "/palette.dump\n" +
                         "type +\n" + Command("L", fits) + "type -\ntype -\nbreak\n";
    ProgramRun run = RunEditor(dir, script);
    EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
    // Slots 0 and 1 unsaved and rescued whole; slot 2 loaded from the 79-character name.
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"mobedit-slot0.rescued.fac",
                                                      "mobedit-slot1.rescued.fac", fits}));
    std::vector<uint8_t> painted(6402, 0);
    painted[0] = painted[1] = 80;
    painted[2] = 1;
    EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued.fac"), painted);
    EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot1.rescued.fac"), painted);
    struct Shown {
        const char* dump;
        const char* message;
    };
    for (const Shown& shown : {Shown{"save", "Save failed: name over 79 characters"},
                               Shown{"load", "Load failed: name over 79 characters"},
                               Shown{"palette", "Palette Load failed: name over 79"}}) {
        ScreenDump dump = ReadDump(dumps + "/" + shown.dump + ".dump");
        EXPECT_EQ(TextAt(dump.pixels, 1, 24, int(std::strlen(shown.message))), shown.message);
    }
}

// A Load that fails (a face whose width or height is 0 or above 80, which does not fit a slot,
// a file that cannot be opened or read) changes nothing but the prompt area: the slot, the
// cursor, the view and the pen are as they were, on the screen and for the next Space. A name
// long enough to reach row 25 scrolls the screen at its Enter, as at every prompt, and the grid
// is redrawn; the state is kept all the same.
TEST(FileCommands, LoadThatFailsChangesNothingButThePromptArea) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes; // empty: no file of that name
        bool readOnly;
        std::string name;
        bool scrolls = false;
    };
    const std::string longName(100, 'n');
    const Case cases[] = {
        {"width 0", FaceFile(0, 5), false, "bad.fac"},
        {"height 0", FaceFile(5, 0), false, "bad.fac"},
        {"both 0", FaceFile(0, 0), false, "bad.fac"},
        {"width 81", FaceFile(81, 5), false, "bad.fac"},
        {"height 81", FaceFile(5, 81), false, "bad.fac"},
        {"91 x 95", FaceFile(91, 95), false, "bad.fac"},
        {"255 x 255", FaceFile(255, 255), false, "bad.fac"},
        {"short", {10, 5, 1, 2}, false, "bad.fac"},
        {"missing file", {}, false, "bad.fac"},
        {"read-only file", FaceFile(4, 4), true, "bad.fac"},
        {"unreadable", {}, false, "/proc/self/mem"},
        {"a name that scrolls the screen", {}, false, longName, true},
    };
    // A face wider than the grid, the cursor on cell (2, 1) of a view moved one column right,
    // the pen colour changed in palette mode; then the failed Load, a Space and a Save.
    std::vector<uint8_t> good = FaceFile(50, 40, 5);
    auto keys = [](const std::string& dir, const std::string& load) {
        return Command("L", "good.fac") + "key Right Right\nkey Down\n" +
               "scroll on\nkey Right\nscroll off\ncaps on\nkey Down\nkey Right Right\n" +
               "caps off\ndump " + dir + "/before.dump\n" + load + "dump " + dir +
               "/after.dump\nkey Space\n" + Command("S", "out.fac") + "key Esc\nkey Esc\n";
    };
    std::string plain = MakeTempDir("refuse-none");
    WriteFileBytes(plain + "/good.fac", good);
    ASSERT_EQ(RunEditor(plain, keys(plain, "")).exitCode, 0);
    std::vector<uint8_t> painted = ReadFileBytes(plain + "/out.fac");
    ASSERT_EQ(painted.size(), good.size());
    ASSERT_NE(painted, good) << "the Space painted nothing";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::string dir = MakeTempDir("refuse");
        WriteFileBytes(dir + "/good.fac", good);
        if (!test.bytes.empty()) WriteFileBytes(dir + "/bad.fac", test.bytes);
        if (test.readOnly) chmod((dir + "/bad.fac").c_str(), 0444);
        ProgramRun run = RunEditor(dir, keys(dir, Command("l", test.name)));
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        ScreenDump before = ReadDump(dir + "/before.dump");
        ScreenDump after = ReadDump(dir + "/after.dump");
        if (!test.scrolls) {
            EXPECT_EQ(std::vector<uint8_t>(after.pixels, after.pixels + 182 * 320),
                      std::vector<uint8_t>(before.pixels, before.pixels + 182 * 320))
                << "the screen above the prompt area changed";
        }
        for (int x = 185; x < 185 + 80; x++)
            for (int y = 0; y < 80; y++)
                ASSERT_EQ(after.At(x, y), before.At(x, y)) << "preview at " << x << ", " << y;
        EXPECT_NE(TextAt(after.pixels, 1, 24, 12), std::string(12, ' ')) << "no message";
        EXPECT_EQ(ReadFileBytes(dir + "/out.fac"), painted)
            << "the Space after the Load painted another cell or colour";
    }
}

// A Load that fails leaves the image as it was (the file is read whole and checked first) and
// says why until the next key.
TEST(FileCommands, LoadThatFailsKeepsTheSlotAndSaysWhy) {
    struct Case {
        std::vector<uint8_t> bytes; // empty: no file
        const char* name;
        const char* message;
    };
    std::vector<uint8_t> cut = FaceFile(10, 5);
    cut.pop_back();
    const Case cases[] = {
        {{0}, "in.fac", "Load failed: error 100, disk read error"}, // no byte at all
        {{10}, "in.fac", "Load failed: error 100, disk read error"},
        {{10, 5}, "in.fac", "Load failed: error 100, disk read error"},
        {cut, "in.fac", "Load failed: error 100, disk read error"},
        {{}, "missing.fac", "Load failed: error 002, file not found"},
        {{}, "/proc/self/mem", "Load failed: error 162, general failure"},
        {FaceFile(81, 5), "in.fac", "Load failed: a face of 81 x 5,"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name + std::string(" of ") + std::to_string(test.bytes.size()));
        std::string dir = MakeTempDir("loadfail");
        std::vector<uint8_t> good = FaceFile(7, 3, 5);
        WriteFileBytes(dir + "/good.fac", good);
        if (!test.bytes.empty()) {
            std::vector<uint8_t> bytes = test.bytes;
            if (bytes == std::vector<uint8_t>{0}) bytes.clear();
            WriteFileBytes(dir + "/in.fac", bytes);
        }
        ProgramRun run =
            RunEditor(dir, Command("L", "good.fac") + Command("L", test.name) + "dump " + dir +
                               "/message.dump\ntype a\ndump " + dir + "/after.dump\n" +
                               Command("S", "out.fac") + "key Esc\n");
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(ReadFileBytes(dir + "/out.fac"), good);
        ScreenDump message = ReadDump(dir + "/message.dump");
        std::string shown = TextAt(message.pixels, 1, 24, 40);
        EXPECT_EQ(shown.substr(0, std::string(test.message).size()), test.message) << shown;
        ScreenDump after = ReadDump(dir + "/after.dump");
        for (int y = 182; y < 200; y++) EXPECT_EQ(after.At(100, y), 0) << "prompt area row " << y;
        EXPECT_EQ(after.At(185 + 6, 2), FacePixel(good, 6, 2)) << "preview shows the kept image";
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

// A Save that fails at any step leaves the program running with the reason on the prompt area
// until the next key, the old file byte for byte and nothing else behind; a Save to a good name
// then works, and Esc ends as ever.
TEST(FileCommands, SaveThatFailsKeepsTheOldFileAndTheEditorGoesOn) {
    struct Case {
        const char* what;
        const char* name;
        std::vector<std::string> wrapper;
        const char* message;
    };
    const Case cases[] = {
        {"missing folder", "nowhere/face.fac", {}, "Save failed: error 003, path not found"},
        {"read-only file", "old/face.fac", {}, "Save failed: error 005, access denied"},
        {"folder as name", "old", {}, "Save failed: error 005, access denied"},
        {"full disk", "small/face.fac", {}, "Save failed: error 101, disk write error"},
        {"a device that takes nothing",
         "/dev/full",
         {},
         "Save failed: error 101, disk write error"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::string dir = MakeTempDir("failsave");
        std::string dumps = MakeTempDir("failsave-dumps");
        std::vector<uint8_t> old = FaceFile(10, 5, 3);
        fs::create_directory(dir + "/old");
        WriteFileBytes(dir + "/old/face.fac", old);
        if (std::string(test.what) == "read-only file")
            chmod((dir + "/old/face.fac").c_str(), 0444);
        // A file system of 8 KiB holding the old face: the new one does not fit beside it.
        fs::create_directory(dir + "/small");
        bool mounted = false;
        if (std::string(test.what) == "full disk") {
            mounted = mount("tmpfs", (dir + "/small").c_str(), "tmpfs", 0, "size=8k") == 0;
            ASSERT_TRUE(mounted) << "cannot mount a small tmpfs: " << strerror(errno);
            WriteFileBytes(dir + "/small/face.fac", old);
        }
        ProgramRun run =
            RunEditor(dir,
                      "caps on\nkey Down\ncaps off\nkey Space\n" + Command("S", test.name) +
                          "dump " + dumps + "/message.dump\ntype a\ndump " + dumps +
                          "/after.dump\n" + Command("S", "good.fac") + "key Esc\n",
                      test.wrapper);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out, "");
        ScreenDump message = ReadDump(dumps + "/message.dump");
        std::string shown = test.message;
        shown.resize(40, ' ');
        EXPECT_EQ(TextAt(message.pixels, 1, 24, 40), shown);
        EXPECT_EQ(TextAt(message.pixels, 1, 25, 40), std::string(40, ' '));
        ScreenDump after = ReadDump(dumps + "/after.dump");
        int lit = 0;
        for (int y = 182; y < 200; y++)
            for (int x = 0; x < 320; x++) lit += after.At(x, y) != 0;
        EXPECT_EQ(lit, 0) << "the next key clears the prompt area";
        EXPECT_EQ(after.At(2, 2), uint8_t(1 + 100)) << "the painted cell and its marker";

        std::string oldDir = std::string(test.what) == "full disk" ? "/small" : "/old";
        EXPECT_EQ(ReadFileBytes(dir + oldDir + "/face.fac"), old);
        EXPECT_EQ(Listing(dir + oldDir), std::vector<std::string>{"face.fac"});
        if (mounted) umount2((dir + "/small").c_str(), MNT_DETACH);
        std::vector<uint8_t> painted(6402, 0);
        painted[0] = painted[1] = 80;
        painted[2] = 1;
        EXPECT_EQ(ReadFileBytes(dir + "/good.fac"), painted);
        EXPECT_EQ(Listing(dir), (std::vector<std::string>{"good.fac", "old", "small"}));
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

// A palette file that cannot be opened or is shorter than 768 bytes leaves the colours as they
// were, and says why.
TEST(FileCommands, PaletteLoadThatFailsKeepsTheColoursAndSaysWhy) {
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"short.col", "Palette Load failed: error 100,"},
        {"missing.col", "Palette Load failed: error 002,"},
        {"/proc/self/mem", "Palette Load failed: error 162,"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string dir = MakeTempDir("palette-fail");
        WriteFileBytes(dir + "/good.col", std::vector<uint8_t>(768, 21));
        WriteFileBytes(dir + "/short.col", std::vector<uint8_t>(767, 0));
        ProgramRun run = RunEditor(dir, Command("`", "good.col") + Command("`", test.name) +
                                            "dump " + dir + "/after.dump\nkey Esc\n");
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        ScreenDump after = ReadDump(dir + "/after.dump");
        EXPECT_EQ(std::vector<uint8_t>(after.dac, after.dac + 768), std::vector<uint8_t>(768, 21));
        std::string shown = TextAt(after.pixels, 1, 24, 40) + TextAt(after.pixels, 1, 25, 40);
        EXPECT_EQ(shown.substr(0, std::string(test.message).size()), test.message) << shown;
    }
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

// The editor starts in the colours of x.col in its folder, as the show draws them, loaded as
// Palette Load loads a file; without a whole x.col it starts in the default colours, silently.
TEST(FileCommands, TheEditorStartsInTheColoursOfXcol) {
    auto startDac = [](const std::string& dir) {
        ProgramRun run = RunEditor(dir, "dump " + dir + "/start.dump\nkey Esc\n");
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.err, "");
        ScreenDump start = ReadDump(dir + "/start.dump");
        return std::vector<uint8_t>(start.dac, start.dac + 768);
    };
    std::vector<uint8_t> defaults = startDac(MakeTempDir("xcol-none"));
    std::vector<uint8_t> pattern;
    for (int i = 0; i < 1000; i++) pattern.push_back(uint8_t((i * 11 + 5) % 64));
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::vector<uint8_t> dac;
    };
    const Case cases[] = {
        {"768 bytes", std::vector<uint8_t>(pattern.begin(), pattern.begin() + 768),
         std::vector<uint8_t>(pattern.begin(), pattern.begin() + 768)},
        {"longer: its first 768 bytes", pattern,
         std::vector<uint8_t>(pattern.begin(), pattern.begin() + 768)},
        {"short: the default colours", std::vector<uint8_t>(pattern.begin(), pattern.begin() + 767),
         defaults},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::string dir = MakeTempDir("xcol");
        WriteFileBytes(dir + "/x.col", test.file);
        EXPECT_EQ(startDac(dir), test.dac);
    }
    // The sample folder's x.col, the show's colours.
    std::string dir = MakeTempDir("xcol-examples");
    fs::copy_file(std::string(EXAMPLES_DIR) + "/x.col", dir + "/x.col");
    EXPECT_EQ(startDac(dir), ReadFileBytes(std::string(EXAMPLES_DIR) + "/x.col"));
}

// Enter on an empty line (or one of blanks alone) at the width or height command cancels it:
// the size stays, nothing scrolls, the screen is as before to the pixel; the next command works.
TEST(FileCommands, EnterAloneCancelsTheSizeCommands) {
    for (const char* line : {"key Enter\n", "type    \nkey Enter\n"}) {
        for (const char* key : {"X", "Y"}) {
            SCOPED_TRACE(std::string(key) + " " + line);
            std::string dir = MakeTempDir("size-cancel");
            ProgramRun run = RunEditor(
                dir, "caps on\nkey Down\ncaps off\nkey Space\ndump " + dir + "/before.dump\ntype " +
                         key + "\n" + line + "dump " + dir + "/after.dump\ntype " + key +
                         "\ntype 20\nkey Enter\n" + Command("S", "out.fac") + "key Esc\n");
            ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
            ScreenDump before = ReadDump(dir + "/before.dump");
            ScreenDump after = ReadDump(dir + "/after.dump");
            EXPECT_EQ(std::vector<uint8_t>(after.pixels, after.pixels + 64000),
                      std::vector<uint8_t>(before.pixels, before.pixels + 64000));
            EXPECT_EQ(std::vector<uint8_t>(after.dac, after.dac + 768),
                      std::vector<uint8_t>(before.dac, before.dac + 768));
            std::vector<uint8_t> saved = ReadFileBytes(dir + "/out.fac");
            ASSERT_EQ(saved.size(), 2u + 20 * 80);
            EXPECT_EQ(saved[0], std::string(key) == "X" ? 20 : 80);
            EXPECT_EQ(saved[1], std::string(key) == "Y" ? 20 : 80);
        }
    }
}

// A mistyped number keeps the size and says so; the editor goes on with the next key.
TEST(FileCommands, InvalidNumberKeepsTheSizeAndTheEditorGoesOn) {
    std::string dir = MakeTempDir("width-invalid");
    ProgramRun run = RunEditor(dir, "type X\ntype 12abc\nkey Enter\ndump " + dir +
                                        "/message.dump\ntype x\ntype 20\nkey Enter\n" +
                                        Command("S", "out.fac") + "key Esc\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");
    ScreenDump message = ReadDump(dir + "/message.dump");
    EXPECT_EQ(TextAt(message.pixels, 1, 24, 21), "Invalid number: 12abc");
    EXPECT_EQ(TextAt(message.pixels, 35, 5, 6), "SX=80 ");
    EXPECT_EQ(ReadFileBytes(dir + "/out.fac").size(), 2u + 20 * 80);
}

} // namespace
