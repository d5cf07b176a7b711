// The mouse and the help in a window: the pointer's place on the letterboxed picture, the help
// box drawn over the picture's colours, and the editor used through the real window's pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/help/help_overlay.h"
#include "hosts/window/window_scale.h"
#include "tests/window/gif_playback.h"
#include "tests/window/window_fixture.h"

namespace {

TEST(WindowMouse, ThePointerMapsThroughTheLetterboxing) {
    struct Case {
        int outW, outH;
        bool square;
        int outX, outY; // a point of the window's output
        bool inside;
        int x, y; // the screen pixel under it
    };
    const Case cases[] = {
        // 800 x 400, square: scale 2 at (80, 0), bars left and right.
        {800, 400, true, 80, 0, true, 0, 0},
        {800, 400, true, 719, 399, true, 319, 199},
        {800, 400, true, 81, 1, true, 0, 0},
        {800, 400, true, 82, 3, true, 1, 1},
        {800, 400, true, 79, 100, false, 0, 50},
        {800, 400, true, 720, 100, false, 319, 50},
        {800, 400, true, 799, -5, false, 319, 0},
        // 400 x 500, square: scale 1 at (40, 150), bars above and below.
        {400, 500, true, 40, 150, true, 0, 0},
        {400, 500, true, 200, 149, false, 160, 0},
        {400, 500, true, 200, 350, false, 160, 199},
        {400, 500, true, 359, 349, true, 319, 199},
        // 700 x 700 at 4:3: 640 x 480 at (30, 110), each pixel 2 wide and 2.4 high.
        {700, 700, false, 30, 110, true, 0, 0},
        {700, 700, false, 31, 112, true, 0, 0},
        {700, 700, false, 32, 113, true, 1, 1},
        {700, 700, false, 669, 589, true, 319, 199},
        {700, 700, false, 500, 109, false, 235, 0},
        {700, 700, false, 670, 590, false, 319, 199},
        // A window below scale 1: 200 x 100 square gives 160 x 100 at (20, 0).
        {200, 100, true, 20, 0, true, 0, 0},
        {200, 100, true, 179, 99, true, 318, 198}, // each output pixel covers two
    };
    for (const Case& c : cases) {
        WindowView view = FitScreen(c.outW, c.outH, c.square);
        int x = -1, y = -1;
        bool inside = ScreenPointAt(view, c.outX, c.outY, &x, &y);
        std::string what = std::to_string(c.outW) + "x" + std::to_string(c.outH) + " at " +
                           std::to_string(c.outX) + "," + std::to_string(c.outY);
        EXPECT_EQ(inside, c.inside) << what;
        EXPECT_EQ(x, c.x) << what;
        EXPECT_EQ(y, c.y) << what;
    }
}

TEST(WindowMouse, TheHelpBoxHidesThePictureAndShowsTheText) {
    std::vector<uint32_t> pixels(320 * 200, 0xFF8040C0u);
    // Two lines, the second longer than the screen: it is cut at 40 characters.
    std::string text = "Hi\n" + std::string(45, 'W');
    DrawHelpOverlay(pixels.data(), 320, text.c_str());
    // The box: 40 characters (320 pixels, no room for a margin) by 2 lines and a margin of 4.
    int top = (200 - 24) / 2;
    EXPECT_EQ(pixels[(top - 1) * 320 + 160], 0xFF8040C0u);  // above the box: untouched
    EXPECT_EQ(pixels[(top + 24) * 320 + 160], 0xFF8040C0u); // below it
    EXPECT_EQ(pixels[top * 320 + 160], 0xFFAAAAAAu);        // its border
    // The heading's "H" in yellow at its left edge; between the glyphs' strokes the box is
    // black, and nothing of the picture shows anywhere inside it.
    int textY = top + 4;
    int yellow = 0, white = 0, black = 0, other = 0;
    for (int y = top + 1; y < top + 23; ++y)
        for (int x = 1; x < 319; ++x) {
            uint32_t p = pixels[y * 320 + x];
            yellow += p == 0xFFFFFF55u;
            white += p == 0xFFFFFFFFu;
            black += p == 0xFF000000u;
            other += p != 0xFFFFFF55u && p != 0xFFFFFFFFu && p != 0xFF000000u;
        }
    EXPECT_GT(yellow, 10);
    EXPECT_GT(white, 40 * 10); // forty W's
    EXPECT_GT(black, 0);
    EXPECT_EQ(other, 0);
    // No glyph of the second line lies beyond the 320 pixels (nothing wraps onto the next row).
    for (int x = 0; x < 320; ++x) EXPECT_NE(pixels[(textY + 16) * 320 + x], 0xFFFFFFFFu) << x;
}

// The editor's screen after the lines of a key script, run headless.
ScreenDump EditorScreen(const std::string& lines) {
    std::string dir = MakeTempDir("mobedit-mouse-ref");
    WriteTextFile(dir + "/keys.txt", lines + "dump ref.bin\nkey Esc\n");
    ProgramRun run = RunProgram(MOBEDIT_PATH, {"--headless", "--script", "keys.txt"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ScreenDump dump;
    EXPECT_TRUE(ReadScreenDump(dir + "/ref.bin", &dump));
    return dump;
}

// Where the X screen shows the picture, and the X screen's point at the middle of a pixel.
struct Picture {
    WindowView view;
    int left, top;
    int ScreenX(int x) const { return left + (2 * x + 1) * view.w / 640; }
    int ScreenY(int y) const { return top + (2 * y + 1) * view.h / 400; }
};

class WindowMouseTest : public WindowTest {
  protected:
    // Starts the editor in a window of w x h, and waits until it shows the start-up screen there.
    Picture StartEditor(int w, int h, bool square) {
        std::vector<std::string> args = {"--scale", "1"};
        if (square) args.insert(args.end(), {"--aspect", "square"});
        if (!recordPath.empty()) args.insert(args.end(), {"--record", recordPath});
        Start(MOBEDIT_PATH, args, MakeTempDir("mobedit-mouse"), "mobedit");
        // At the X screen's corner, so that the whole window lies on the screen.
        Xdotool({"windowmove", window.id, "0", "0"});
        Xdotool({"windowsize", window.id, std::to_string(w), std::to_string(h)});
        Picture picture;
        picture.view = FitScreen(w, h, square);
        EXPECT_TRUE(WaitUntil(
            [&] {
                return PlaceOf(&window) && window.x == 0 && window.y == 0 && window.w == w &&
                       window.h == h;
            },
            5000));
        picture.left = window.x + picture.view.x;
        picture.top = window.y + picture.view.y;
        ExpectShows(picture, square, EditorScreen(""), "the start-up screen");
        return picture;
    }

    void ExpectShows(const Picture& picture, bool square, const ScreenDump& dump,
                     const std::string& what) {
        std::string report;
        int scale = picture.view.w / 320;
        int mismatches =
            square ? WaitForSquareMatch(picture.left, picture.top, scale, dump, &report)
                   : WaitForFourByThreeMatch(picture.left, picture.top, scale, dump, &report);
        EXPECT_EQ(mismatches, 0) << what << "\n" << report;
    }

    void Click(const Picture& picture, int x, int y, const char* button = "1") {
        Xdotool({"mousemove", std::to_string(picture.ScreenX(x)),
                 std::to_string(picture.ScreenY(y)), "click", button});
    }

    std::string recordPath;
};

TEST_F(WindowMouseTest, ClicksThroughTheWindowPaintAsInTheKeyScript) {
    struct Size {
        int w, h;
        bool square;
    } sizes[] = {
        {800, 400, true},  // bars left and right
        {400, 500, true},  // bars above and below
        {700, 700, false}, // 4:3, bars all round
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        Picture picture = StartEditor(size.w, size.h, size.square);
        std::string lines;
        // The pen from a swatch, a cell painted, a click in the bar beside the picture (nothing),
        // a right click that picks up 0 from an empty cell.
        Click(picture, 262, 137);
        Click(picture, 17, 22);
        lines += "click 262 137\nclick 17 22\n";
        ExpectShows(picture, size.square, EditorScreen(lines), "a swatch and a cell");
        if (picture.view.x > 0)
            Xdotool({"mousemove", std::to_string(window.x + picture.view.x / 2),
                     std::to_string(picture.ScreenY(2)), "click", "1"});
        else
            Xdotool({"mousemove", std::to_string(picture.ScreenX(2)),
                     std::to_string(window.y + picture.view.y / 2), "click", "1"});
        Click(picture, 180, 180);
        lines += "click 180 180\n";
        ExpectShows(picture, size.square, EditorScreen(lines), "the bar, then the last cell");
        Click(picture, 100, 100, "3");
        lines += "click 100 100 right\n";
        ExpectShows(picture, size.square, EditorScreen(lines), "a right click");
        // The slot is painted and not saved: Esc asks first, and Esc again quits.
        Xdotool({"key", "Escape", "Escape"});
        EXPECT_EQ(WaitForProgram(&program, 10000).exitCode, 0);
    }
}

TEST_F(WindowMouseTest, DragsAndTheWheelThroughTheWindow) {
    Picture picture = StartEditor(800, 400, true);
    Click(picture, 262, 137);
    Xdotool({"mousemove", std::to_string(picture.ScreenX(12)), std::to_string(picture.ScreenY(7)),
             "mousedown", "1", "mousemove", std::to_string(picture.ScreenX(57)),
             std::to_string(picture.ScreenY(37)), "mouseup", "1"});
    // However many moves the window reported between, the cells on the line are painted.
    std::string lines = "click 262 137\nmouse 12 7\npress\nmouse 57 37\nrelease\n";
    ExpectShows(picture, true, EditorScreen(lines), "a drag");
    Xdotool({"click", "5", "click", "5"});
    lines += "wheel 2\n";
    ExpectShows(picture, true, EditorScreen(lines), "two wheel steps down");
    // The slot is painted and not saved: Esc asks first, and Esc again quits.
    Xdotool({"key", "Escape", "Escape"});
    EXPECT_EQ(WaitForProgram(&program, 10000).exitCode, 0);
}

TEST_F(WindowMouseTest, F1ShowsTheHelpOverThePictureUntilAKeyOrClick) {
    recordPath = "run.gif";
    Picture picture = StartEditor(800, 400, true);
    std::string dir = program.workDir;
    // A pen colour first, so that a Space or click that got through would paint.
    Click(picture, 262, 137);
    const std::string pen = "click 262 137\n";
    ScreenDump before = EditorScreen(pen);
    std::string report;
    EXPECT_EQ(WaitForSquareMatch(picture.left, picture.top, 2, before, &report), 0) << report;
    // The help's heading in yellow over the top of the picture, where the screen has none.
    auto helpShown = [&] {
        XScreenshot shot;
        std::string why;
        if (!GrabXScreen(&shot, &why)) return false;
        int yellow = 0;
        for (int y = picture.top; y < picture.top + 40; ++y)
            for (int x = picture.left; x < picture.left + picture.view.w; ++x)
                yellow += shot.At(x, y) == 0xFFFF55u;
        return yellow > 50;
    };
    ASSERT_FALSE(helpShown());

    Xdotool({"key", "F1"});
    EXPECT_TRUE(WaitUntil(helpShown, 5000)) << "F1 shows no help";
    // A click hides it and paints nothing.
    Click(picture, 17, 22);
    EXPECT_EQ(WaitForSquareMatch(picture.left, picture.top, 2, before, &report), 0) << report;

    Xdotool({"key", "F1"});
    EXPECT_TRUE(WaitUntil(helpShown, 5000)) << "F1 shows no help again";
    // Shift alone leaves it; Space hides it and paints nothing.
    Xdotool({"key", "shift"});
    EXPECT_TRUE(helpShown());
    Xdotool({"key", "space"});
    EXPECT_EQ(WaitForSquareMatch(picture.left, picture.top, 2, before, &report), 0) << report;
    // Keys and clicks go to the editor again.
    const std::string painted = pen + "key Space\nclick 17 22\n";
    Xdotool({"key", "space"});
    Click(picture, 17, 22);
    ExpectShows(picture, true, EditorScreen(painted), "after the help");

    // The slot is painted and not saved: Esc asks first, and Esc again quits.
    Xdotool({"key", "Escape", "Escape"});
    EXPECT_EQ(WaitForProgram(&program, 10000).exitCode, 0);

    // The recording holds the screen as the editor drew it, never the help: every frame is one
    // of the editor's screens on the way, or the text mode's black at the end.
    auto shown = [](const ScreenDump& dump) {
        std::vector<uint8_t> rgb(64000 * 3);
        for (int i = 0; i < 64000; ++i)
            for (int c = 0; c < 3; ++c)
                rgb[size_t(i * 3 + c)] =
                    uint8_t(DumpColour(dump, i % 320, i / 320) >> (16 - 8 * c));
        return rgb;
    };
    const std::vector<std::vector<uint8_t>> screens = {
        shown(EditorScreen("")),
        shown(before),
        shown(EditorScreen(pen + "key Space\n")),
        shown(EditorScreen(painted)),
        std::vector<uint8_t>(64000 * 3, 0),
    };
    int aspect = -1;
    std::vector<GifFrame> frames = PlayGif(dir + "/run.gif", &aspect);
    ASSERT_GE(frames.size(), 3u);
    for (size_t i = 0; i < frames.size(); ++i) {
        bool known = false;
        for (const std::vector<uint8_t>& screen : screens) known = known || frames[i].rgb == screen;
        EXPECT_TRUE(known) << "frame " << i << " is none of the editor's screens";
    }
}

TEST_F(WindowMouseTest, TheShowHasNoHelpAndTakesF1AsAKey) {
    std::string dir = MakeTempDir("show-f1");
    for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR))
        if (entry.path().extension() != ".py") std::filesystem::copy(entry.path(), dir);
    Start(TUMBLEMOB_PATH, {"--scale", "1", "--speed", "max"}, dir, "tumblemob");
    Xdotool({"key", "F1"});
    ProgramRun run = WaitForProgram(&program, 10000);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Thanks for watching!"), std::string::npos) << run.out;
}

} // namespace
