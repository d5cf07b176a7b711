// facetool list (a face list with CR LF line ends, read back by the show's own reader through
// check) and facetool icon (a face centred on a square transparent icon).
#include <filesystem>

#include "tests/facetool/tool_fixture.h"

namespace {

using ListTest = ToolTest;
using IconTest = ToolTest;

// The name given twice must come out twice and in the order given. The reader has to agree, so the
// exact bytes are compared first and the list then goes through check.
TEST_F(ListTest, WritesEveryNameWithCrLfAndTheShowReadsThemBack) {
    WriteFileBytes(Path("a.fac"), FaceBytes(1, 1, {3}));
    WriteFileBytes(Path("b b.fac"), FaceBytes(2, 1, {1, 2}));
    ProgramRun run = Tool({"list", "a.fac", "b b.fac", "a.fac", "-o", "faces.dat"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Neither the repeated name nor the space in "b b.fac" may draw a warning.
    EXPECT_EQ(run.err, "");
    std::vector<uint8_t> bytes = ReadFileBytes(Path("faces.dat"));
    // The last name ends in CR LF too, so a missing final line end fails here.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a.fac\r\nb b.fac\r\na.fac\r\n");
    ProgramRun check = Tool({"check", "faces.dat"});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    // Two files but three lines: check counts a.fac once for each time it is named.
    EXPECT_NE(check.out.find("the show loads 3 faces"), std::string::npos) << check.out;
}

// A name that is only cut gives a warning, exit code 0 and a list. One that breaks the list gives
// exit code 1, one exact message and no list file.
TEST_F(ListTest, WarnsAboutWhatTheShowCutsAndRefusesWhatBreaksTheList) {
    WriteFileBytes(Path("a-very-long-name.fac"), FaceBytes(1, 1, {3}));
    ProgramRun longName = Tool({"list", "a-very-long-name.fac", "-o", "long.dat"});
    EXPECT_EQ(longName.exitCode, 0);
    // The quoted part is the first 12 characters of the name, its last hyphen included.
    EXPECT_EQ(longName.err, "facetool: warning: a-very-long-name.fac: is longer than 12 "
                            "characters: the show reads only \"a-very-long-\"\n");
    EXPECT_TRUE(FileExists(Path("long.dat")));

    // Faces the show could not load, from the list's folder where it runs.
    WriteFileBytes(Path("a.fac"), FaceBytes(1, 1, {3}));
    // Two bytes of size and 4 x 4 pixels make the 18 bytes of the message; with three pixels the
    // file has only 5.
    WriteFileBytes(Path("short.fac"), FaceBytes(4, 4, {1, 2, 3}));
    // One byte cannot hold both width and height, which gives another message than a file with too
    // few pixels.
    WriteFileBytes(Path("tiny.fac"), {7});
    // A folder with a face's extension shows that the name alone does not make a face.
    std::filesystem::create_directory(Path("folder.fac"));
    // It must exist before the cases that write to show/bad.dat, or they could fail for want of
    // the folder and not because of the face.
    std::filesystem::create_directory(Path("show"));
    TestPng picture;
    picture.width = 1;
    picture.height = 1;
    // One pixel as four values, red, green, blue and alpha.
    picture.pixels = {1, 2, 3, 255};
    WriteTestPng(Path("smile.png"), picture);
    struct Case {
        std::string name;
        std::string list;
        // The whole of standard error, so any further line fails the case.
        std::string message;
    };
    // Each case gives one name only. The missing none.fac comes twice because the message names
    // the folder searched when the list is not in the current one; a.fac with show/bad.dat does
    // exist, but not beside the list.
    const Case cases[] = {
        {"a.fac\r", "bad.dat",
         "facetool: a.fac<CR>: holds a control character, which no face file name may hold\n"},
        {"a\x1a", "bad.dat",
         "facetool: a<0x1A>: holds a control character, which no face file name may hold\n"},
        {"", "bad.dat", "facetool: name 1 is empty: the show passes over empty lines\n"},
        {"none.fac", "bad.dat",
         "facetool: none.fac: no such face file (the show would stop with run-time error 002)\n"},
        {"none.fac", "show/bad.dat",
         "facetool: none.fac: no such face file in show/ (the show would stop with run-time "
         "error 002)\n"},
        {"a.fac", "show/bad.dat",
         "facetool: a.fac: is not in show/, the list's folder, where the show runs and looks "
         "for the faces that the list names; give names as seen from there\n"},
        {"folder.fac", "bad.dat", "facetool: folder.fac: is a folder, not a face file\n"},
        {"smile.png", "bad.dat",
         "facetool: smile.png: is a PNG picture, not a face file: make a face of it first, with "
         "facetool import smile.png --palette PAL -o FACE.fac\n"},
        {"short.fac", "bad.dat",
         "facetool: short.fac: is not a whole face file: 4 x 4 needs 18 bytes, the file has 5 "
         "(the show would stop with run-time error 100)\n"},
        {"tiny.fac", "bad.dat",
         "facetool: tiny.fac: is not a face file: it ends before its width and height (the show "
         "would stop with run-time error 100)\n"},
    };
    for (const Case& c : cases) {
        // Several cases share a name or a list, so the message tells them apart in a failure.
        SCOPED_TRACE(c.message);
        ProgramRun run = Tool({"list", c.name, "-o", c.list});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.message);
        // The cases share their two list paths, so a list left behind by one case makes later ones
        // fail here as well.
        EXPECT_FALSE(FileExists(Path(c.list)));
    }

    // Names as seen from the list's folder are what the show opens.
    WriteFileBytes(Path("show/mine.fac"), FaceBytes(1, 1, {3}));
    // mine.fac is only in show/, so this passes only if names are looked up from the list's folder
    // and not from the current one.
    ProgramRun run = Tool({"list", "mine.fac", "-o", "show/faces.dat"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Tool({"check", "show/faces.dat"}).exitCode, 0);
}

// A name that reaches a face in the list's folder, or below it, by another way (a whole path,
// a path from the current folder) is written as the show opens it from there; a whole path to
// a face elsewhere, which the show cuts at 12 characters, is refused.
TEST_F(ListTest, NamesAreWrittenAsTheShowOpensThemFromTheListsFolder) {
    std::filesystem::create_directories(Path("show/sub"));
    // Nine pixels fill 3 x 3, so the faces are whole and only their paths are in question.
    WriteFileBytes(Path("show/a.fac"), FaceBytes(3, 3, std::vector<uint8_t>(9, 0)));
    WriteFileBytes(Path("show/sub/b.fac"), FaceBytes(3, 3, std::vector<uint8_t>(9, 0)));
    WriteFileBytes(Path("c.fac"), FaceBytes(3, 3, std::vector<uint8_t>(9, 0)));
    struct Case {
        std::vector<std::string> names;
        // Either a whole path or one from the test's folder; the loop below tells them apart by
        // the leading slash.
        std::string list;
        std::string written; // "" when refused
        // Standard error exactly, with the notes in the order of the names.
        std::string err;
    };
    const std::string whole = dir + "/show/a.fac";
    // Dropping the 5 characters of "a.fac" from the whole path leaves the show folder with its
    // slash, so the first list is given as a whole path too. Its third name is already as seen
    // from there and gets no note. In the last case the quoted 12 characters are taken from dir
    // alone, so dir must be at least that long.
    const Case cases[] = {
        {{whole, "show/sub/b.fac", "a.fac"},
         whole.substr(0, whole.size() - 5) + "faces.dat",
         "a.fac\r\nsub/b.fac\r\na.fac\r\n",
         "facetool: note: " + whole +
             ": written as \"a.fac\", the name the show opens it by from " + dir +
             "/show/\nfacetool: note: show/sub/b.fac: written as \"sub/b.fac\", the name the "
             "show opens it by from " +
             dir + "/show/\n"},
        {{dir + "/c.fac"},
         "here.dat",
         "c.fac\r\n",
         "facetool: note: " + dir +
             "/c.fac: written as \"c.fac\", the name the show opens it by "
             "from the current folder, where the list is\n"},
        {{dir + "/c.fac"},
         "show/far.dat",
         "",
         "facetool: " + dir +
             "/c.fac: is not in show/, the list's folder, and the show reads "
             "only the first 12 characters of a name (\"" +
             dir.substr(0, 12) +
             "\"): it cannot open "
             "this one; put the face in the list's folder\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<std::string> args = {"list"};
        args.insert(args.end(), c.names.begin(), c.names.end());
        args.insert(args.end(), {"-o", c.list});
        ProgramRun run = Tool(args);
        // Checked before the branch, since both written and refused lists have a message.
        EXPECT_EQ(run.err, c.err);
        // A whole path is used as it stands; only a relative one is put in the test's folder.
        std::string list = c.list[0] == '/' ? c.list : Path(c.list);
        // A refused case stops here, as there is no list to read back.
        if (c.written.empty()) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_FALSE(FileExists(list));
            continue;
        }
        ASSERT_EQ(run.exitCode, 0);
        std::vector<uint8_t> bytes = ReadFileBytes(list);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.written);
        EXPECT_EQ(Tool({"check", list}).exitCode, 0);
    }
}

// The face exists, so what refuses the first run is the list already there, and --force alone
// makes the difference.
TEST_F(ListTest, ReplacesAListOnlyWithForce) {
    WriteFileBytes(Path("new.fac"), FaceBytes(1, 1, {3}));
    WriteTextFile(Path("faces.dat"), "old.fac\n");
    EXPECT_EQ(Tool({"list", "new.fac", "-o", "faces.dat"}).exitCode, 1);
    std::vector<uint8_t> kept = ReadFileBytes(Path("faces.dat"));
    // The old list has a bare LF, so even a rewrite of its line ends would show.
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "old.fac\n");
    EXPECT_EQ(Tool({"list", "new.fac", "-o", "faces.dat", "--force"}).exitCode, 0);
    std::vector<uint8_t> replaced = ReadFileBytes(Path("faces.dat"));
    // Nothing of the old list stays: it is replaced, not added to.
    EXPECT_EQ(std::string(replaced.begin(), replaced.end()), "new.fac\r\n");
}

// A 3 x 2 face on a 16 x 16 icon: scale 5 (the largest whole factor that fits), centred, every
// other pixel colour 0 and transparent.
TEST_F(IconTest, CentresTheFaceAtTheLargestWholeScale) {
    WriteFileBytes(Path("x.col"), SamplePalette());
    // One pixel inside the face is colour 0, the same index as the surround, so it shares the
    // transparent table entry.
    WriteFileBytes(Path("f.fac"), FaceBytes(3, 2, {1, 0, 2, 3, 4, 5}));
    ProgramRun run = Tool({"icon", "f.fac", "--palette", "x.col", "-o", "i.png", "--size", "16"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TestPng png;
    ASSERT_TRUE(ReadTestPng(Path("i.png"), &png));
    EXPECT_EQ(png.width, 16);
    EXPECT_EQ(png.height, 16);
    ASSERT_TRUE(png.indexed);
    // The alpha list can be shorter than the table, so its size is checked before entry 0 is read.
    ASSERT_GE(png.alpha.size(), 1u);
    EXPECT_EQ(png.alpha[0], 0);
    const uint8_t face[2][3] = {{1, 0, 2}, {3, 4, 5}};
    // The width limits the scale: 16 / 3 gives 5, while 16 / 2 would give 8. Of the 6 spare rows 3
    // go above. Pixel (7, 9) is then row (9 - 3) / 5 = 1 and column 7 / 5 = 1 of the face, colour
    // 4.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // 15 x 10 pixels from (0, 3): the spare column goes to the right, as the rows do.
            bool inside = x < 15 && y >= 3 && y < 13;
            uint8_t expected = inside ? face[(y - 3) / 5][x / 5] : 0;
            // An assertion that stops at the first wrong pixel, so a shifted face does not report
            // hundreds.
            ASSERT_EQ(png.pixels[y * 16 + x], expected) << x << "," << y;
        }
    }
}

TEST_F(IconTest, RefusesAFaceLargerThanTheIconOrWithoutPixels) {
    WriteFileBytes(Path("x.col"), SamplePalette());
    // One pixel too wide and only 1 high: a single side over the limit is enough to refuse.
    WriteFileBytes(Path("big.fac"), FaceBytes(17, 1, std::vector<uint8_t>(17, 1)));
    // With no pixels to hold, this file is whole for its size, so it is the zero width that must
    // be refused.
    WriteFileBytes(Path("empty.fac"), FaceBytes(0, 4, {}));
    ProgramRun big = Tool({"icon", "big.fac", "--palette", "x.col", "-o", "i.png", "--size", "16"});
    EXPECT_EQ(big.exitCode, 1);
    EXPECT_EQ(big.err, "facetool: big.fac: is 17 x 1, larger than the icon's 16 x 16\n");
    ProgramRun empty =
        Tool({"icon", "empty.fac", "--palette", "x.col", "-o", "i.png", "--size", "16"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, "facetool: empty.fac: has no pixels (0 x 4): there is nothing to draw\n");
    // Both runs name the same output, so one check covers both.
    EXPECT_FALSE(FileExists(Path("i.png")));
}

} // namespace
