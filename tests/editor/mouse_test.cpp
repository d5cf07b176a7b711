// mobedit with a mouse, from key scripts: every click, drag, right click and wheel step leaves
// the screen exactly as the keys it stands for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/editor/editor_harness.h"
#include "tests/support/run_program.h"

namespace {

// The screen after the script's lines, run headless.
ScreenDump EditorAfter(const std::string& lines, const std::string& tag) {
    std::string dir = MakeTempDir("mobedit-mouse");
    WriteTextFile(dir + "/keys.txt", lines + "dump out.dump\nkey Esc\n");
    ProgramRun run = RunProgram(MOBEDIT_PATH, {"--headless", "--script", "keys.txt"}, dir);
    EXPECT_EQ(run.exitCode, 0) << tag << "\n" << run.err;
    ScreenDump dump{};
    EXPECT_TRUE(ReadScreenDump(dir + "/out.dump", &dump)) << tag;
    return dump;
}

// A key line of one key name typed count times (nothing for 0).
std::string Keys(const char* name, int count) {
    if (count == 0) return "";
    std::string line = "key";
    for (int i = 0; i < count; i++) line += std::string(" ") + name;
    return line + "\n";
}

// The cursor dx cells right and dy down with the cursor keys (from (0, 0): to cell (dx, dy)).
std::string CursorTo(int dx, int dy) {
    return Keys("Right", dx) + Keys("Down", dy);
}

std::string Differences(const ScreenDump& got, const ScreenDump& want) {
    std::string report;
    int shown = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            if (got.At(x, y) != want.At(x, y) && shown++ < 8)
                report += "  (" + std::to_string(x) + ", " + std::to_string(y) + "): mouse " +
                          std::to_string(got.At(x, y)) + ", keys " + std::to_string(want.At(x, y)) +
                          "\n";
    if (std::memcmp(got.dac, want.dac, sizeof got.dac) != 0) report += "  the DAC differs\n";
    return report;
}

bool SameScreen(const ScreenDump& a, const ScreenDump& b) {
    return std::memcmp(a.pixels, b.pixels, sizeof a.pixels) == 0 &&
           std::memcmp(a.dac, b.dac, sizeof a.dac) == 0;
}

// The pen colour 19 (three down and one column right in palette mode), so that painting shows.
const std::string kPen19 = "caps on\nkey Down Down Down Right\ncaps off\n";

struct Case {
    const char* what;
    std::string before; // lines both runs start with
    std::string mouse;  // the mouse lines
    std::string keys;   // the keys they stand for
    bool changes;       // whether the mouse lines change the screen at all
};

void ExpectSameAsKeys(const Case& c) {
    ScreenDump start = EditorAfter(c.before, c.what);
    ScreenDump mouse = EditorAfter(c.before + c.mouse, c.what);
    ScreenDump keys = EditorAfter(c.before + c.keys, c.what);
    EXPECT_TRUE(SameScreen(mouse, keys)) << c.what << "\n" << Differences(mouse, keys);
    EXPECT_EQ(!SameScreen(mouse, start), c.changes) << c.what;
}

TEST(MobeditMouse, LeftClicksPaintTheCellUnderThePointer) {
    const Case cases[] = {
        {"a cell's centre", kPen19, "click 17 22\n", CursorTo(3, 4) + "key Space\n", true},
        {"the grid lines left of and above a cell", kPen19, "click 15 20\n",
         CursorTo(3, 4) + "key Space\n", true},
        {"a cell's last pixel", kPen19, "click 19 24\n", CursorTo(3, 4) + "key Space\n", true},
        {"the first cell, at the grid's corner", kPen19, "click 0 0\n", "key Space\n", true},
        {"the last cell, on the grid's far edges", kPen19, "click 180 180\n",
         "key End PgDn Space\n", true},
        {"the last cell's interior", kPen19, "click 179 176\n", "key End PgDn Space\n", true},
        {"right of the grid, beside the preview", kPen19, "click 182 90\n", "", false},
        {"below the grid", kPen19, "click 90 181\n", "", false},
        {"the preview", kPen19, "click 200 10\n", "", false},
        {"twice on one cell, then another", kPen19, "click 17 22\nclick 17 22\nclick 2 2\n",
         CursorTo(3, 4) + "key Space Space Home PgUp Space\n", true},
        {"in palette and view mode too", kPen19 + "caps on\nscroll on\n", "click 52 7\n",
         "caps off\nscroll off\n" + CursorTo(10, 1) + "key Space\n", true},
        {"a move without a button paints nothing", kPen19, "mouse 50 50\nmouse 60 60\n", "", false},
        {"press and release lines", kPen19, "mouse 100 100\npress\nrelease left\n",
         CursorTo(20, 20) + "key Space\n", true},
        {"after the view scrolled: the cell, not the image pixel",
         kPen19 + "scroll on\nkey Right Right\nscroll off\n", "click 7 7\n",
         CursorTo(1, 1) + "key Space\n", true},
        {"a 20 x 20 image: the cell one beyond it", kPen19 + "type x\ntype 20\nkey Enter\n",
         "click 102 2\n", CursorTo(20, 0) + "key Space\n", true},
        {"a 20 x 20 image: cells the cursor keys cannot reach",
         kPen19 + "type y\ntype 20\nkey Enter\n", "click 2 150\nclick 150 110\n", "", false},
    };
    for (const Case& c : cases) ExpectSameAsKeys(c);
}

TEST(MobeditMouse, DragsPaintEveryCellOnTheWay) {
    const Case cases[] = {
        {"along a row", kPen19, "drag 12 22 57 22\n",
         CursorTo(2, 4) + "key Space\n" + "key Right Space Right Space Right Space Right Space\n" +
             "key Right Space Right Space Right Space Right Space Right Space\n",
         true},
        {"down a column, upwards", kPen19, "drag 7 40 7 20\n",
         CursorTo(1, 8) + "key Space Up Space Up Space Up Space Up Space\n", true},
        {"between far-apart reported positions, as a line", kPen19,
         "mouse 2 2\npress\nmouse 32 12\nrelease\n",
         "key Space Right Space Right Down Space Right Space Right Space Right Down Space "
         "Right Space\n",
         true},
        {"a diagonal", kPen19, "drag 2 2 17 17\n",
         "key Space Right Down Space Right Down Space Right Down Space\n", true},
        {"out of the grid and back", kPen19, "drag 172 52 240 52\nmouse 60 60\n",
         CursorTo(34, 10) + "key Space Right Space\n", true},
        {"out of the grid and back in while held", kPen19,
         "mouse 172 52\npress\nmouse 200 52\nmouse 172 57\nrelease\n",
         CursorTo(34, 10) + "key Space Right Space Down Space Left Space\n", true},
        {"starting outside the grid paints nothing", kPen19, "drag 200 20 20 20\n", "", false},
        {"a right drag picks up and paints nothing", kPen19, "drag 2 2 50 2 right\n", "type u\n",
         true},
        // A stroke from press to release is one step of the undo, however many cells it
        // painted: one Ctrl+Z gives back the slot as before it (the cursor stays where the
        // stroke left it), and Ctrl+Y the whole stroke.
        {"undone as one step", kPen19, "drag 12 22 57 22\nkey Ctrl+Z\n", CursorTo(11, 4), true},
        {"undone and redone as one step", kPen19, "drag 12 22 57 22\nkey Ctrl+Z Ctrl+Y\n",
         "drag 12 22 57 22\n", true},
        {"two strokes, two steps", kPen19, "drag 2 2 12 2\ndrag 2 7 12 7\nkey Ctrl+Z\n",
         "drag 2 2 12 2\nkey Down\n", true},
        // A key during a stroke is a step of its own: the stroke's cells before it stay.
        {"a key in the middle of a stroke", kPen19,
         "mouse 2 2\npress\nmouse 12 2\nkey Ctrl+Z\nrelease\n", "key Right Right\n", true},
        {"keys between mouse lines keep their order", kPen19,
         "click 2 2\nkey Right Right\nclick 7 7\nkey Space\n",
         "key Space Right Right Home Right Down Space Space\n", true},
    };
    for (const Case& c : cases) ExpectSameAsKeys(c);
}

TEST(MobeditMouse, SwatchClicksAndRightClicksChooseThePen) {
    const std::string painted = kPen19 + CursorTo(3, 4) + "key Space\n";
    const Case cases[] = {
        {"a swatch in the middle of the panel", kPen19, "click 262 137\n",
         "caps on\n" + Keys("Right", 9) + Keys("Down", 4) + "caps off\n", true},
        {"the first swatch's corner", kPen19, "click 210 100\n",
         "caps on\nkey Left Up Up Up\ncaps off\n", true},
        {"the last swatch's corner", kPen19, "click 289 179\n",
         "caps on\n" + Keys("Right", 14) + Keys("Down", 12) + "caps off\n", true},
        {"beside the panel", kPen19, "click 209 100\nclick 290 179\nclick 250 99\n", "", false},
        {"a right click on a painted cell", painted + "click 210 100\n", "click 17 22 right\n",
         "type u\n", true},
        {"a right click elsewhere picks up its colour", painted, "click 100 100 right\n",
         CursorTo(17, 16) + "type u\n", true},
        {"a right click off the grid does nothing", painted, "click 262 137 right\n", "", false},
    };
    for (const Case& c : cases) ExpectSameAsKeys(c);
}

TEST(MobeditMouse, TheWheelScrollsTheViewAndStopsAtItsEnds) {
    const std::string painted = kPen19 + CursorTo(3, 4) + "key Space\n";
    const Case cases[] = {
        {"three steps down", painted, "wheel 3\n", "scroll on\nkey Down Down Down\nscroll off\n",
         true},
        {"up at the top stays there", painted, "wheel -1\n", "", false},
        {"far down stops at the end, then up", painted, "wheel 100\nwheel -2\n",
         "scroll on\n" + Keys("Down", 45) + "key Up Up\nscroll off\n", true},
        {"sideways", painted, "hwheel 2\nhwheel -1\n",
         "scroll on\nkey Right Right Left\nscroll off\n", true},
        {"a 20-wide image has nothing to scroll", painted + "type x\ntype 20\nkey Enter\n",
         "hwheel 5\n", "", false},
    };
    for (const Case& c : cases) ExpectSameAsKeys(c);
}

TEST(MobeditMouse, AClickDuringAPromptIsHandledAfterIt) {
    // The prompt reads keys only; the editor finds the click when it next looks at the mouse.
    ExpectSameAsKeys({"a click while a file name is typed", kPen19,
                      "type s\nclick 17 22\ntype face.fac\nkey Enter\n",
                      "type s\ntype face.fac\nkey Enter\n" + CursorTo(3, 4) + "key Space\n", true});
}

} // namespace
