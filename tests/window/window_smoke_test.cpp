// The window host in a real X server: platform_demo opens its window, shows the frame buffer in
// the DAC's colours, takes keys typed into the window, and the window's own keys work.
#include <gtest/gtest.h>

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
