// mobedit in a window ended abnormally after painting: closing the window, the window destroyed
// by another client, SIGTERM and SIGHUP end it as Ctrl-Break, and the painted slot is written as a
// rescued face file.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "tests/window/window_fixture.h"

namespace {

TEST_F(WindowTest, EditorEndedAbnormallyRescuesThePaintedSlot) {
    for (const char* how : {"close", "destroyed", "SIGTERM", "SIGHUP"}) {
        SCOPED_TRACE(how);
        std::string dir = MakeTempDir("mobedit-rescue");
        std::string dumps = MakeTempDir("mobedit-rescue-dumps");
        // Pen colour 1, paint cell (0, 0); the dump says the script is done and the editor waits
        // for the window's keys.
        WriteTextFile(dumps + "/keys.txt",
                      "caps on\nkey Down\ncaps off\nkey Space\ndump " + dumps + "/painted.dump\n");
        Start(MOBEDIT_PATH, {"--scale", "1", "--script", dumps + "/keys.txt"}, dir, "mobedit");
        ASSERT_TRUE(WaitUntil(
            [&] { return ReadFileBytes(dumps + "/painted.dump").size() == 64000 + 768; }, 10000));
        if (std::string(how) == "close")
            ASSERT_EQ(RunProgram(CLOSE_WINDOW_PATH, {window.id}, "").exitCode, 0);
        else if (std::string(how) == "destroyed")
            // XDestroyWindow from outside: the program's next requests find no window.
            Xdotool({"windowclose", window.id});
        else
            kill(program.pid, std::string(how) == "SIGTERM" ? SIGTERM : SIGHUP);
        ProgramRun run = WaitForProgram(&program, 10000);
        EXPECT_EQ(run.exitCode, 255) << run.err;
        std::vector<uint8_t> face(6402, 0);
        face[0] = face[1] = 80;
        face[2] = 1;
        EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued.fac"), face);
        EXPECT_NE(run.err.find("mobedit: unsaved work written to mobedit-slot0.rescued.fac\n"),
                  std::string::npos)
            << run.err;
    }
}

} // namespace
