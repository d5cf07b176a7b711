// The window host in a real X server: platform_demo opens its window, shows the frame buffer in
// the DAC's colours, takes keys typed into the window, and the window's own keys work.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/window/gif_playback.h"
#include "tests/window/window_fixture.h"

namespace {

// The demo's screen after the keys of a script, run headless: what the window must show.
ScreenDump HeadlessScreen(const std::string& keys) {
    std::string dir = MakeTempDir("demo-ref");
    WriteTextFile(dir + "/keys.txt", keys + "dump ref.bin\nkey Esc\n");
    ProgramRun run = RunProgram(PLATFORM_DEMO_PATH, {"--headless", "--script", "keys.txt"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ScreenDump dump;
    EXPECT_TRUE(ReadScreenDump(dir + "/ref.bin", &dump));
    return dump;
}

TEST_F(WindowTest, DemoShowsTheFrameBufferAtFourByThreeAndTakesKeys) {
    std::string dir = MakeTempDir("demo-window");
    Start(PLATFORM_DEMO_PATH, {"--scale", "2"}, dir, "platform_demo");
    EXPECT_EQ(window.w, 640);
    EXPECT_EQ(window.h, 480);
    std::string report;
    EXPECT_EQ(WaitForFourByThreeMatch(window.x, window.y, 2, HeadlessScreen(""), &report), 0)
        << report;

    // A character, a Ctrl+letter and extended keys, typed into the window.
    Xdotool({"type", "--delay", "20", "a"});
    Xdotool({"key", "--delay", "20", "ctrl+b", "Up", "F1"});
    EXPECT_EQ(WaitForFourByThreeMatch(window.x, window.y, 2,
                                      HeadlessScreen("type a\nkey Ctrl+B\n"
                                                     "key Up\nkey F1\n"),
                                      &report),
              0)
        << report;

    Xdotool({"key", "Escape"});
    ProgramRun run = WaitForProgram(&program, 10000);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "bye\r\n");
}

} // namespace

namespace {

TEST_F(WindowTest, SquarePixelsAreExact) {
    std::string dir = MakeTempDir("demo-square");
    Start(PLATFORM_DEMO_PATH, {"--scale", "3", "--aspect", "square"}, dir, "platform_demo");
    EXPECT_EQ(window.w, 960);
    EXPECT_EQ(window.h, 600);
    std::string report;
    EXPECT_EQ(WaitForSquareMatch(window.x, window.y, 3, HeadlessScreen(""), &report), 0) << report;
    ScreenDump typed = HeadlessScreen("type z\n");
    Xdotool({"type", "z"});
    EXPECT_EQ(WaitForSquareMatch(window.x, window.y, 3, typed, &report), 0) << report;

    // Resized, the picture takes the largest whole scale that fits, centred: 2 in 700 x 500.
    Xdotool({"windowsize", window.id, "700", "500"});
    EXPECT_EQ(WaitForSquareMatch(window.x + 30, window.y + 50, 2, typed, &report), 0) << report;
    Xdotool({"key", "Escape"});
    EXPECT_EQ(WaitForProgram(&program, 10000).exitCode, 0);
}

TEST_F(WindowTest, AltEnterTogglesFullScreenAndStaysOutOfTheProgram) {
    if (!WindowManagerInstalled()) GTEST_SKIP() << "full screen needs a window manager (openbox)";
    std::string why;
    ASSERT_TRUE(StartWindowManager(&why)) << why;
    std::string dir = MakeTempDir("demo-full");
    Start(PLATFORM_DEMO_PATH, {"--scale", "2", "--aspect", "square"}, dir, "platform_demo");
    ScreenDump start = HeadlessScreen("");
    std::string report;
    EXPECT_EQ(WaitForSquareMatchIn(&window, 2, start, &report), 0) << report;

    // Full screen on the 1024 x 768 X screen: scale 3, 960 x 600 with bars all round.
    Xdotool({"key", "alt+Return"});
    EXPECT_EQ(WaitForSquareMatch(32, 84, 3, start, &report), 0) << report;
    Xdotool({"key", "alt+Return"});
    EXPECT_EQ(WaitForSquareMatchIn(&window, 2, start, &report), 0) << report;

    // Alt+Enter never reached the program: the next key is the first it sees.
    Xdotool({"type", "z"});
    EXPECT_EQ(WaitForSquareMatchIn(&window, 2, HeadlessScreen("type z\n"), &report), 0) << report;
    Xdotool({"key", "Escape"});
    EXPECT_EQ(WaitForProgram(&program, 10000).exitCode, 0);
}

TEST_F(WindowTest, WindowKeysStayOutOfTheProgram) {
    std::string dir = MakeTempDir("demo-keys");
    Start(PLATFORM_DEMO_PATH, {"--scale", "2", "--aspect", "square", "--screenshots", dir}, dir,
          "platform_demo");
    EXPECT_EQ(WindowName(window.id), "platform_demo");

    // F12 saves a numbered screenshot in the screenshots folder.
    Xdotool({"key", "F12"});
    Xdotool({"key", "F12"});
    EXPECT_TRUE(WaitUntil([&] { return FileExists(dir + "/platform_demo-0002.png"); }, 5000));
    EXPECT_TRUE(FileExists(dir + "/platform_demo-0001.png"));

    // Ctrl+F11 is the Scroll Lock of keyboards without one; the title shows the lock states.
    Xdotool({"key", "ctrl+F11"});
    EXPECT_EQ(WaitForWindowName(window.id, "platform_demo - Scroll Lock", 5000),
              "platform_demo - Scroll Lock");
    Xdotool({"key", "ctrl+F11"});
    EXPECT_EQ(WaitForWindowName(window.id, "platform_demo", 5000), "platform_demo");
    Xdotool({"key", "Caps_Lock"});
    EXPECT_EQ(WaitForWindowName(window.id, "platform_demo - Caps Lock", 5000),
              "platform_demo - Caps Lock");
    Xdotool({"key", "Caps_Lock"});
    EXPECT_EQ(WaitForWindowName(window.id, "platform_demo", 5000), "platform_demo");

    // None of them was a key for the program.
    std::string report;
    EXPECT_EQ(WaitForSquareMatch(window.x, window.y, 2, HeadlessScreen(""), &report), 0) << report;

    Xdotool({"key", "Escape"});
    ProgramRun run = WaitForProgram(&program, 10000);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("screenshot saved: " + dir + "/platform_demo-0001.png\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("screenshot saved: " + dir + "/platform_demo-0002.png\n"),
              std::string::npos)
        << run.err;
}

TEST_F(WindowTest, CtrlBreakAndInterruptEndTheProgramWhileItWaitsForAKey) {
    for (bool signal : {false, true}) {
        SCOPED_TRACE(signal ? "SIGINT" : "Ctrl+Pause");
        std::string dir = MakeTempDir("demo-break");
        Start(PLATFORM_DEMO_PATH, {"--scale", "1", "--aspect", "square"}, dir, "platform_demo");
        // Once its screen is drawn the demo waits for a key.
        std::string report;
        EXPECT_EQ(WaitForSquareMatch(window.x, window.y, 1, HeadlessScreen(""), &report), 0)
            << report;
        if (signal)
            kill(program.pid, SIGINT);
        else
            Xdotool({"key", "ctrl+Pause"});
        ProgramRun run = WaitForProgram(&program, 10000);
        EXPECT_EQ(run.exitCode, 255) << run.err;
        EXPECT_EQ(run.out, ""); // the ^C went onto the graphics screen
    }
}

// Closing the window (the close request a window manager's close button sends) is a
// Ctrl-Break too.
TEST_F(WindowTest, ClosingTheWindowEndsTheProgramAsCtrlBreak) {
    std::string dir = MakeTempDir("demo-close");
    Start(PLATFORM_DEMO_PATH, {"--scale", "1", "--aspect", "square"}, dir, "platform_demo");
    ASSERT_EQ(RunProgram(CLOSE_WINDOW_PATH, {window.id}, "").exitCode, 0);
    ProgramRun run = WaitForProgram(&program, 10000);
    EXPECT_EQ(run.exitCode, 255) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(WindowTest, CapsLockTypesCapitalsAsOnThePc) {
    std::string dir = MakeTempDir("demo-caps");
    Start(PLATFORM_DEMO_PATH, {"--scale", "1", "--aspect", "square"}, dir, "platform_demo");
    Xdotool({"key", "Caps_Lock"});
    // The title shows the model's locks: type only once the window has taken the Caps Lock.
    EXPECT_EQ(WaitForWindowName(window.id, "platform_demo - Caps Lock", 10000),
              "platform_demo - Caps Lock");
    Xdotool({"type", "--delay", "20", "aB1"});
    std::string report;
    EXPECT_EQ(
        WaitForSquareMatch(window.x, window.y, 1, HeadlessScreen("caps on\ntype aB1\n"), &report),
        0)
        << report;
    Xdotool({"key", "Caps_Lock"});
    Xdotool({"key", "Escape"});
    EXPECT_EQ(WaitForProgram(&program, 10000).exitCode, 0);
}

TEST_F(WindowTest, LockStatesAtStartUpAreTheKeyboards) {
    Xmodmap("add mod3 = Scroll_Lock");
    Xdotool({"key", "Scroll_Lock"}); // on before the program starts
    std::string dir = MakeTempDir("demo-locks");
    Start(PLATFORM_DEMO_PATH, {"--scale", "1"}, dir, "platform_demo");
    EXPECT_EQ(WaitForWindowName(window.id, "platform_demo - Scroll Lock", 5000),
              "platform_demo - Scroll Lock");
    Xdotool({"key", "Scroll_Lock"});
    EXPECT_EQ(WaitForWindowName(window.id, "platform_demo", 5000), "platform_demo");
    Xdotool({"key", "Escape"});
    EXPECT_EQ(WaitForProgram(&program, 10000).exitCode, 0);
}

TEST_F(WindowTest, RecordingHoldsTheFramesAsShown) {
    std::string dir = MakeTempDir("demo-record");
    Start(PLATFORM_DEMO_PATH, {"--scale", "1", "--record", "run.gif", "--stats"}, dir,
          "platform_demo");
    std::string report;
    ScreenDump typed = HeadlessScreen("type q\n");
    Xdotool({"type", "q"});
    EXPECT_EQ(WaitForFourByThreeMatch(window.x, window.y, 1, typed, &report), 0) << report;
    Xdotool({"key", "Escape"});
    ProgramRun run = WaitForProgram(&program, 10000);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("platform_demo: 0 frames, "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" frames per second\n"), std::string::npos) << run.err;

    std::vector<uint8_t> want(64000 * 3);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            for (int c = 0; c < 3; ++c)
                want[size_t((y * 320 + x) * 3 + c)] =
                    uint8_t(DumpColour(typed, x, y) >> (16 - 8 * c));
    int aspect = -1;
    std::vector<GifFrame> frames = PlayGif(dir + "/run.gif", &aspect);
    EXPECT_EQ(aspect, 38);
    ASSERT_GE(frames.size(), 2u);
    bool shown = false;
    for (const GifFrame& frame : frames) shown = shown || frame.rgb == want;
    EXPECT_TRUE(shown) << "no frame of the recording shows the typed key";
    // The program ends in text mode, whose picture the window shows black.
    EXPECT_EQ(frames.back().rgb, std::vector<uint8_t>(64000 * 3, 0));
}

} // namespace
