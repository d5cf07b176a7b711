// facetool check: face lists read as the show reads them, with what a user sees and the exit
// code the show would end with.
#include <sys/stat.h>

#include <filesystem>

#include "tests/facetool/tool_fixture.h"

namespace {

// Runs facetool check on small face lists and compares its report and exit code with fixed
// expectations. The fixture first fills the test's folder with sample files, one for each
// situation a list line can meet: good, cut short, without pixels, too large, read-only, or a
// picture instead of a face. A test then hands a list's text to Check, which stores it as
// faces.dat and runs the tool beside those files. ExpectInOrder walks through the report, so the
// expectations fix both the wording and the order of the lines. File names and sizes in the
// expected texts must stay in step with what SetUp writes.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// A face of width x height in colour 7: clean, opaque only inside a 2-pixel transparent border
// (it leaves no trails); otherwise opaque in every pixel.
std::vector<uint8_t> Face(int width, int height, bool clean) {
    // Every pixel starts at 0, the transparent value, so the loop below only has to set the opaque
    // ones.
    std::vector<uint8_t> pixels(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A clean 6 x 6 face keeps only columns and rows 2 and 3, a 2 x 2 block. With a side
            // of 4 or less nothing would be inside, and a clean face would be wholly transparent.
            bool inside = x >= 2 && y >= 2 && x < width - 2 && y < height - 2;
            if (inside || !clean) pixels[y * width + x] = 7;
        }
    return FaceBytes(width, height, pixels);
}

// Googletest builds a new fixture for each TEST_F, so every test starts from the full set of
// sample files and may change them without disturbing another test.
class CheckTest : public ToolTest {
  protected:
    // This overrides the base fixture's set-up, which therefore runs only because it is called
    // here, before the first use of Path.
    void SetUp() override {
        ToolTest::SetUp();
        // Good faces under names that test how a list line is read: "abcdefghijkl" has exactly the
        // 12 characters the show takes from a line, and " a b " holds three blanks that must
        // survive as part of the name.
        for (const char* name : {"a.fac", "b.fac", "c.fac", "abcdefghijkl", " a b "})
            WriteFileBytes(Path(name), Face(6, 6, true));
        // The header promises 4 x 4 pixels, so 2 + 16 = 18 bytes are needed, but only 2 + 3 = 5
        // are there. The expected report quotes both numbers.
        WriteFileBytes(Path("short.fac"), FaceBytes(4, 4, {1, 2, 3}));
        // A width of 0 needs no pixel bytes, so this face opens and earns a warning, not an error.
        WriteFileBytes(Path("zero.fac"), FaceBytes(0, 3, {}));
        // This face and the next are one pixel past the limits of 50 columns and 40 rows, each in
        // one direction only. Both are clean, so no trail warning mixes with the size warning.
        WriteFileBytes(Path("wide.fac"), Face(51, 10, true));
        WriteFileBytes(Path("tall.fac"), Face(10, 41, true));
        // Exactly on both limits: its expected report goes straight from the size to the result,
        // which catches a comparison that is off by one.
        WriteFileBytes(Path("edge.fac"), Face(50, 40, true));
        std::vector<uint8_t> trail = Face(8, 8, true);
        // The offset is 2 header bytes, 4 rows of 8 pixels, then column 1, which makes index 35. A
        // clean 8 x 8 face is opaque only in columns 2 to 5, so this one pixel is all that
        // triggers the trail warning.
        trail[2 + 4 * 8 + 1] = 9; // an opaque pixel in the second column
        WriteFileBytes(Path("trail.fac"), trail);
        std::vector<uint8_t> extra = Face(6, 6, true);
        // A 6 x 6 face takes 38 bytes; these 10 more follow its last pixel and must be reported as
        // a note, with the face still opening.
        extra.insert(extra.end(), 10, 0);
        WriteFileBytes(Path("extra.fac"), extra);
        WriteFileBytes(Path("ro.fac"), Face(6, 6, true));
        // Every one of its 14,400 pixels opaque.
        WriteFileBytes(Path("huge.fac"), Face(120, 120, false));
        // The mode changes only after the file is written, since a read-only file could refuse the
        // write.
        chmod(Path("ro.fac").c_str(), 0444);
        // Pictures where faces belong: one of noise, longer than the 137 x 80 face its first
        // bytes give, and a small one, shorter.
        TestPng picture;
        // Read as a face header, the first two bytes of a PNG, 0x89 and "P", are width 137 and
        // height 80. Such a face needs 2 + 137 * 80 = 10962 bytes, so a PNG loads or fails by
        // whether its file reaches that length.
        picture.width = 64;
        picture.height = 64;
        // A fixed seed gives the same picture on every run. Noise hardly compresses, so the 64 *
        // 64 * 4 = 16384 bytes of pixels keep the file above 10962 bytes; a plain picture could
        // shrink below it and land in the other case.
        uint32_t seed = 1;
        for (int i = 0; i < 64 * 64 * 4; ++i) {
            seed = seed * 1103515245 + 12345;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods, and a regular pattern would compress. The unsigned 32-bit product wraps by
            // definition.
            picture.pixels.push_back(uint8_t(seed >> 24));
        }
        WriteTestPng(Path("big.png"), picture);
        picture.width = picture.height = 1;
        // The pixels must shrink together with the size: one pixel of four bytes is left, and the
        // file falls well short of 10962 bytes.
        picture.pixels.resize(4);
        WriteTestPng(Path("small.png"), picture);
    }
    // Each call replaces faces.dat, so a test can check many lists in turn against the same faces.
    // The list is passed by its bare name, which is also how the report's first line shows it.
    ProgramRun Check(const std::string& list) {
        WriteTextFile(Path("faces.dat"), list);
        return Tool({"check", "faces.dat"});
    }
};

// Each expected text must appear in the output, in this order.
void ExpectInOrder(const std::string& out, const std::vector<std::string>& texts) {
    size_t at = 0;
    for (const std::string& text : texts) {
        // The search resumes behind the previous match, so two expected texts cannot share the
        // same output. Text between matches goes unchecked; lines that must be adjacent are
        // therefore joined in one expected string.
        size_t found = out.find(text, at);
        // A failed ASSERT returns from this helper only. The calling test goes on, so later cases
        // of a table still run.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << out;
        at = found + text.size();
    }
}

// Each case pairs the raw bytes of a list with the report they must produce. Warnings leave the
// exit code at 0; the first line the show cannot load sets it to that run-time error's number,
// while the lines after it are still examined.
TEST_F(CheckTest, ListsAreReadByTheShowsRules) {
    struct Case {
        const char* what;
        std::string list;
        int exitCode;
        std::vector<std::string> out; // in this order
        // Texts that must appear nowhere in the report, such as a line number past the list's end
        // or a warning that does not apply.
        std::vector<std::string> absent;
    };
    // The shared ending for lists that load just a.fac and b.fac, whatever line ends or empty
    // lines stand between them.
    const std::string two = "result: the show loads 2 faces and shows only the first, \"a.fac\"\n";
    // Counts in the expected texts follow from the bytes. In "a.fac\nb.fac\nc.fac\n" the first 12
    // characters reach through the second line feed, so the name is "a.fac<LF>b.fac<LF>" and the
    // rest is skipped. After the Ctrl-Z in the "b.fac" case, five letters plus CR and LF make 7
    // unread bytes. The Ctrl-Z literals are split in two because a hex escape takes in every hex
    // digit after it: "\x1ab" would be read as one escape. The PNG signature holds its own CR LF
    // and then a Ctrl-Z, so as a list it gives a single name.
    const Case cases[] = {
        {"CR LF lines",
         "a.fac\r\nb.fac\r\n",
         0,
         {"faces.dat: read as the show reads it\n", "line 1: \"a.fac\"\n  opens: 6 x 6\n",
          "line 2: \"b.fac\"\n  opens: 6 x 6\n", two},
         {"line 3", "warning"}},
        {"last line without a line end",
         "a.fac\r\nb.fac",
         0,
         {"line 2: \"b.fac\"", two},
         {"line 3"}},
        {"lone CR ends a line",
         "a.fac\rb.fac\rc.fac",
         0,
         {"line 3: \"c.fac\"", "the show loads 3 faces"},
         {"warning"}},
        {"lone LF belongs to the name",
         "a.fac\nb.fac\r\nc.fac\r\n",
         2,
         {"line 1: \"a.fac<LF>b.fac\"\n",
          "  warning: holds a line feed (<LF>) that does not end the line: the show ends lines "
          "only "
          "at CR; write the list with CR LF line ends\n",
          "  error: file not found (error 2)\n  the show stops here with run-time error 002\n",
          "line 2: \"c.fac\"\n  opens: 6 x 6\n",
          "result: the show stops at line 1 with run-time error 002 (file not found)\n"},
         {}},
        {"a list with Unix line ends is one cut name",
         "a.fac\nb.fac\nc.fac\n",
         2,
         {"faces.dat: read as the show reads it\n  warning: the list has Unix line ends: 3 line "
          "feeds without a CR before them; the show ends lines only at CR, so it reads a line "
          "feed as part of a name, and skips what follows a name's 12th character up to the next "
          "CR; write the list with CR LF line ends (facetool list NAME... -o LIST)\n",
          "line 1: \"a.fac<LF>b.fac<LF>\"\n",
          "  warning: cut: the line is longer than 12 characters", "  warning: holds a line feed",
          "error 2"},
         {"line 2"}},
        {"Unix line ends after names of 12 characters",
         "abcdefghijkl\nabcdefghijkl\n",
         0,
         {"  warning: the list has Unix line ends: 2 line feeds without a CR",
          "line 1: \"abcdefghijkl\"\n  warning: cut: the line is longer than 12 characters",
          "result: the show loads 1 face"},
         {"line 2"}},
        {"a line feed after a CR LF is a Unix line end too",
         "a.fac\r\n\nb.fac\r\n",
         2,
         {"  warning: the list has Unix line ends: 1 line feed without a CR before it",
          "line 2: \"<LF>b.fac\""},
         {}},
        {"a PNG named in the list, long enough to load",
         "big.png\r\na.fac\r\n",
         0,
         {"line 1: \"big.png\"\n  opens: 137 x 80\n  warning: is a PNG picture, not a face file: "
          "the show reads its first bytes as a width and a height and the rest as pixels; make a "
          "face of it with facetool import\n",
          "result: the show loads 2 faces"},
         {"wider than", "leaves trails"}},
        {"a PNG named in the list, too short to load",
         "small.png\r\n",
         100,
         {"line 1: \"small.png\"\n  error: the file ends before its last pixel: 137 x 80 needs "
          "10962 bytes",
          "  it is a PNG picture, not a face file: make a face of it with facetool import\n",
          "run-time error 100"},
         {}},
        {"a PNG given as the list",
         std::string(kPngSignature, 8) + "\r\n",
         2,
         {"  warning: the list is a PNG picture, not a face list: the show reads its bytes as "
          "names\n"},
         {"Unix line ends"}},
        {"a long line is cut to 12 characters",
         "abcdefghijklmnop\r\na.fac\r\n",
         0,
         {"line 1: \"abcdefghijkl\"\n  warning: cut: the line is longer than 12 characters; the "
          "show takes these 12 and skips the rest\n  opens: 6 x 6\n",
          "line 2: \"a.fac\"",
          "result: the show loads 2 faces and shows only the first, "
          "\"abcdefghijkl\"\n"},
         {}},
        {"Ctrl-Z after a name",
         "a.fac\x1a"
         "b.fac\r\n",
         0,
         {"line 1: \"a.fac\"\n  opens: 6 x 6\n", "the list ends at a Ctrl-Z after line 1\n",
          "  warning: the 7 bytes after the Ctrl-Z are not read: \"b.fac<CR><LF>\"\n",
          "result: the show loads 1 face, \"a.fac\"\n"},
         {"line 2"}},
        {"Ctrl-Z as the last byte",
         "a.fac\r\n\x1a",
         0,
         {"the list ends at a Ctrl-Z after line 1\n", "result: the show loads 1 face"},
         {"warning"}},
        {"list starting with Ctrl-Z",
         "\x1a"
         "a.fac\r\n",
         0,
         {"the list ends at a Ctrl-Z before its first line\n",
          "  warning: the 7 bytes after the Ctrl-Z are not read",
          "  warning: the list names no face: the show runs its dots without faces\n",
          "result: the show loads no face\n"},
         {"line 1"}},
        {"empty file",
         "",
         0,
         {"warning: the list names no face", "result: the show loads no face\n"},
         {"line 1"}},
        {"blanks are part of the name",
         " a b \r\n",
         0,
         {"line 1: \"\u00b7a\u00b7b\u00b7\"\n  warning: holds 3 blanks (shown as \u00b7): the show "
          "looks for a file named with them\n  opens: 6 x 6\n"},
         {}},
        {"empty lines are passed over",
         "a.fac\r\n\r\nb.fac\r\n\r\n",
         0,
         {"line 2: empty: the show passes over an empty line\n", "line 3: \"b.fac\"",
          "line 4: empty", two},
         {"line 5"}},
        {"empty lines in a row are said once",
         "\r\n\r\n\r\na.fac\r\n\r\n\r\n",
         0,
         {"lines 1 to 3: empty: the show passes over 3 empty lines\nline 4: \"a.fac\"",
          "lines 5 to 6: empty: the show passes over 2 empty lines\nresult: the show loads 1 "
          "face"},
         {"line 1:", "line 5:"}},
        {"a missing face stops the show",
         "a.fac\r\nnone.fac\r\nb.fac\r\n",
         2,
         {"line 2: \"none.fac\"\n  error: file not found (error 2)\n  the show stops here with "
          "run-time error 002\n",
          "line 3: \"b.fac\"\n  opens: 6 x 6\n",
          "result: the show stops at line 2 with run-time error 002 (file not found)\n"},
         {}},
        {"a missing folder",
         "nodir/a.fac\r\n",
         3,
         {"  error: path not found (error 3)\n", "run-time error 003"},
         {}},
        {"a short face file",
         "short.fac\r\n",
         100,
         {"  error: the file ends before its last pixel: 4 x 4 needs 18 bytes, the file has 5 "
          "(error 100)\n",
          "result: the show stops at line 1 with run-time error 100"},
         {}},
        {"a read-only face file",
         "a.fac\r\nro.fac\r\n",
         5,
         {"line 2: \"ro.fac\"\n  error: access denied (error 5): the show opens faces for "
          "reading and writing, so a read-only file does not open\n",
          "run-time error 005"},
         {}},
        {"the first error is the one the show ends with",
         "short.fac\r\nnone.fac\r\n",
         100,
         {"run-time error 100", "error: file not found (error 2)\n",
          "result: the show stops at line 1 with run-time error 100"},
         {}},
        {"a face without pixels",
         "zero.fac\r\n",
         0,
         {"  opens: 0 x 3\n  warning: has no pixels (0 x 3): the show draws nothing for it\n"},
         {}},
        {"faces that pass the screen's edge",
         "wide.fac\r\ntall.fac\r\nedge.fac\r\n",
         0,
         {"line 1: \"wide.fac\"\n  opens: 51 x 10\n  warning: wider than 50 pixels: it passes "
          "the screen's right edge",
          "line 2: \"tall.fac\"\n  opens: 10 x 41\n  warning: taller than 40 pixels: its lowest "
          "rows can pass the bottom of the screen",
          "line 3: \"edge.fac\"\n  opens: 50 x 40\nresult"},
         {}},
        {"a fully opaque face is accepted, however many pixels it has",
         "a.fac\r\nhuge.fac\r\n",
         0,
         {"line 2: \"huge.fac\"\n  opens: 120 x 120\n  warning: wider than 50 pixels",
          "  warning: taller than 40 pixels", "  warning: leaves trails",
          "result: the show loads 2 faces and shows only the first, \"a.fac\"\n"},
         {"error", "203", "heap"}},
        {"trails and bytes after the pixels",
         "trail.fac\r\nextra.fac\r\n",
         0,
         {"line 1: \"trail.fac\"\n  opens: 8 x 8\n  warning: leaves trails: opaque pixels within "
          "2 pixels of its edge stay behind on the screen as it moves\n",
          "line 2: \"extra.fac\"\n  opens: 6 x 6\n  note: the 10 bytes after its last pixel are "
          "not read\nresult"},
         {}},
    };
    for (const Case& c : cases) {
        // Names the case in every failure message below, including those raised inside
        // ExpectInOrder.
        SCOPED_TRACE(c.what);
        ProgramRun run = Check(c.list);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        ExpectInOrder(run.out, c.out);
        for (const std::string& text : c.absent)
            EXPECT_EQ(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
}

// However many empty lines a list holds, the report stays a few lines long.
TEST_F(CheckTest, AMillionEmptyLinesAreOneLineOfReport) {
    std::string list;
    for (int i = 0; i < 1000000; ++i) list += "\r\n";
    ProgramRun run = Check(list + "a.fac\r\n");
    EXPECT_EQ(run.exitCode, 0);
    std::string expected = "lines 1 to 1000000: empty: the show passes over 1000000 empty lines\n"
                           "line 1000001: \"a.fac\"\n  opens: 6 x 6\n";
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out.substr(0, 2000);
    // Even one byte of output per empty line would exceed this limit a thousandfold. The failure
    // messages print only the first 2000 characters, so a regression does not flood the log.
    EXPECT_LT(run.out.size(), 1000u) << run.out.substr(0, 2000);
}

// Tests the limit from both sides: a list with exactly 201 faces gives no warning, and the same
// list with more names after it does.
TEST_F(CheckTest, TheShowReadsNoNameAfter201Faces) {
    std::string list;
    for (int i = 0; i < 201; ++i) list += (i % 2 ? "a.fac\r\n" : "b.fac\r\n\r\n");
    ProgramRun run = Check(list);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.find("more than"), std::string::npos);
    EXPECT_NE(run.out.find("result: the show loads 201 faces"), std::string::npos) << run.out;

    // Names after the 201st face are never opened, so a missing one does not matter.
    run = Check(list + "none.fac\r\na.fac\r\n");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    ExpectInOrder(run.out, {"line 301: \"b.fac\"\n  opens: 6 x 6\n",
                            "line 302: empty\n  not read by the show\n",
                            "line 303: \"none.fac\"\n  warning: more than 201 faces: the show "
                            "reads no line from here on\n  not read by the show\n",
                            "line 304: \"a.fac\"\n  not read by the show\n",
                            "result: the show loads 201 faces and shows only the first, "
                            "\"b.fac\"\n"});
    EXPECT_EQ(run.out.find("file not found"), std::string::npos);
}

// The show finds its faces in its own folder, the list's: so does check, wherever it runs.
TEST_F(CheckTest, FacesAreLookedUpInTheListsFolder) {
    std::filesystem::create_directory(Path("show"));
    WriteFileBytes(Path("show/mine.fac"), Face(6, 6, true));
    // a.fac exists in the folder the tool runs in but not in show, so finding it would mean that
    // check looked in the wrong place. mine.fac exists only in show and proves the opposite
    // direction.
    WriteTextFile(Path("show/faces.dat"), "mine.fac\r\na.fac\r\n");
    ProgramRun run = Tool({"check", "show/faces.dat"});
    EXPECT_EQ(run.exitCode, 2) << run.out;
    ExpectInOrder(run.out, {"show/faces.dat: read as the show reads it\n",
                            "line 1: \"mine.fac\"\n  opens: 6 x 6\n",
                            "line 2: \"a.fac\"\n  error: file not found (error 2)\n"});
}

TEST_F(CheckTest, AListThatDoesNotOpenEndsWithTheShowsErrorNumber) {
    ProgramRun run = Tool({"check", "nolist.dat"});
    EXPECT_EQ(run.exitCode, 2);
    // The whole error stream is compared, so nothing else may be printed there when the list
    // itself does not open.
    EXPECT_EQ(run.err, "facetool: nolist.dat: cannot be opened: file not found (the show stops "
                       "with run-time error 002)\n");
    // Here the folder is missing, not just the file, which is a different error: 3 instead of 2.
    run = Tool({"check", "nodir/faces.dat"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("path not found"), std::string::npos) << run.err;
}

} // namespace
