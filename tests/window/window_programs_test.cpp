// Both programs in a real window, used as a person uses them: keys typed into the window (with
// the real Caps Lock and Scroll Lock), the X screen compared with the program's own screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/window/window_fixture.h"

namespace {

// The editor's screen after keys given in the key script's format, run headless.
ScreenDump EditorScreen(const std::string& keys, std::vector<uint8_t>* savedFace = nullptr) {
    std::string dir = MakeTempDir("mobedit-ref");
    WriteTextFile(dir + "/keys.txt", keys + "dump ref.bin\nkey Esc\n");
    ProgramRun run = RunProgram(MOBEDIT_PATH, {"--headless", "--script", "keys.txt"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ScreenDump dump;
    EXPECT_TRUE(ReadScreenDump(dir + "/ref.bin", &dump));
    if (savedFace) *savedFace = ReadFileBytes(dir + "/face.fac");
    return dump;
}

TEST_F(WindowTest, EditorPaintsScrollsAndSavesInAWindow) {
    // Scroll Lock is a lock only once a modifier holds it.
    Xmodmap("add mod3 = Scroll_Lock");
    std::string dir = MakeTempDir("mobedit-window");
    Start(MOBEDIT_PATH, {"--scale", "2", "--aspect", "square"}, dir, "mobedit");
    EXPECT_EQ(WaitForWindowName(window.id, "mobedit - cursor mode", 5000), "mobedit - cursor mode");
    std::string report;
    std::string keys;
    // Each step: the keys typed into the window, and the same in the key script's words.
    auto step = [&](const std::vector<std::string>& xkeys, const std::string& scriptKeys) {
        std::vector<std::string> args = {"key", "--delay", "30"};
        args.insert(args.end(), xkeys.begin(), xkeys.end());
        Xdotool(args);
        keys += scriptKeys;
        EXPECT_EQ(WaitForSquareMatch(window.x, window.y, 2, EditorScreen(keys), &report), 0)
            << "after\n"
            << keys << report;
    };

    // A colour chosen in palette mode, with the real Caps Lock.
    Xdotool({"key", "Caps_Lock"});
    EXPECT_EQ(WaitForWindowName(window.id, "mobedit - palette mode (Caps Lock)", 5000),
              "mobedit - palette mode (Caps Lock)");
    step({"Down", "Down", "Down", "Right"}, "caps on\nkey Down\nkey Down\nkey Down\nkey Right\n");
    Xdotool({"key", "Caps_Lock"});
    EXPECT_EQ(WaitForWindowName(window.id, "mobedit - cursor mode", 5000), "mobedit - cursor mode");

    // Three pixels painted.
    step({"space", "Right", "space", "Down", "space"},
         "caps off\nkey Space\nkey Right\nkey Space\nkey Down\nkey Space\n");

    // The view scrolled two columns with the real Scroll Lock, and one more pixel painted.
    Xdotool({"key", "Scroll_Lock"});
    EXPECT_EQ(WaitForWindowName(window.id, "mobedit - view mode (Scroll Lock)", 5000),
              "mobedit - view mode (Scroll Lock)");
    step({"Right", "Right"}, "scroll on\nkey Right\nkey Right\n");
    Xdotool({"key", "Scroll_Lock"});
    EXPECT_EQ(WaitForWindowName(window.id, "mobedit - cursor mode", 5000), "mobedit - cursor mode");
    step({"space"}, "scroll off\nkey Space\n");

    // Saved under a name typed at the prompt.
    Xdotool({"type", "--delay", "30", "sface.fac"});
    step({"Return"}, "type s\ntype face.fac\nkey Enter\n");

    Xdotool({"key", "Escape"});
    ProgramRun run = WaitForProgram(&program, 10000);
    EXPECT_EQ(run.exitCode, 0) << run.err;

    std::vector<uint8_t> want;
    EditorScreen(keys, &want);
    std::vector<uint8_t> face = ReadFileBytes(dir + "/face.fac");
    EXPECT_EQ(face, want);
    ASSERT_EQ(face.size(), 2u + 80 * 80);
    EXPECT_EQ(face[0], 80);
    EXPECT_EQ(face[1], 80);
    // Colour 3 + 16 = 19 at (0, 0), (1, 0), (1, 1) and, with the view two columns on, (3, 1).
    for (int at : {0, 1, 81, 83}) EXPECT_EQ(face[2 + at], 19) << "pixel " << at;
    int painted = 0;
    for (size_t i = 2; i < face.size(); ++i) painted += face[i] != 0;
    EXPECT_EQ(painted, 4);
}

TEST_F(WindowTest, ShowRunsInAWindowAndEndsOnAKey) {
    std::string dir = MakeTempDir("tumblemob-window");
    for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR))
        std::filesystem::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
    Start(TUMBLEMOB_PATH, {"--scale", "1", "--seed", "7", "--stats"}, dir, "tumblemob");

    // The dots fill the screen: most of the picture is no longer black.
    bool dotted = WaitUntil(
        [&] {
            XScreenshot shot;
            std::string why;
            if (!GrabXScreen(&shot, &why)) return false;
            int lit = 0;
            for (int y = 0; y < window.h; ++y)
                for (int x = 0; x < window.w; ++x) lit += shot.At(window.x + x, window.y + y) != 0;
            return lit > window.w * window.h / 2;
        },
        10000);
    EXPECT_TRUE(dotted);

    Xdotool({"key", "space"});
    ProgramRun run = WaitForProgram(&program, 10000);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("TUMBLEMOB"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("tumblemob: "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("tumblemob: 0 frames"), std::string::npos) << run.err;
}

// The X screen is 1024 x 768: --scale 4 (1280 x 960) does not fit, so the window takes the
// largest scale that does, 3, and says so.
TEST_F(WindowTest, ScaleLargerThanTheScreenTakesTheLargestThatFits) {
    std::string dir = MakeTempDir("mobedit-scale");
    Start(MOBEDIT_PATH, {"--scale", "4"}, dir, "mobedit");
    EXPECT_EQ(window.w, 960);
    EXPECT_EQ(window.h, 720);
    Xdotool({"key", "Escape"});
    ProgramRun run = WaitForProgram(&program, 10000);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "mobedit: --scale 4 does not fit the screen's usable area (1024 x 768); "
                       "the window takes --scale 3\n");
}

} // namespace
