// The fixture of the tests that run programs in a real window: a private X server for each
// test, skipped with a clear message when Xvfb or the X tools are not installed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/window/xserver.h"

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string missing = MissingXTools();
        if (!missing.empty()) GTEST_SKIP() << "needs Xvfb and the X tools; missing: " << missing;
        SkipLeakChecksInPrograms();
        std::string why;
        ASSERT_TRUE(StartXServer(&server, &why)) << why;
    }
    void TearDown() override {
        if (program.pid > 0) WaitForProgram(&program, 0); // kills it
        if (windowManager.pid > 0) WaitForProgram(&windowManager, 0);
        StopXServer(&server);
    }

    // A window manager, for what only a window manager does (full screen).
    static bool WindowManagerInstalled() { return access("/usr/bin/openbox", X_OK) == 0; }
    // Starts it and waits until it is ready: once it runs its start-up command. It announces
    // itself on the root window well before that, and a window mapped in between is never
    // managed nor shown. False with what it wrote when it does not get ready.
    bool StartWindowManager(std::string* why) {
        std::string dir = MakeTempDir("openbox");
        windowManager = StartProgram("/usr/bin/openbox",
                                     {"--startup", "/usr/bin/touch " + dir + "/ready"}, dir);
        if (WaitUntil([&] { return FileExists(dir + "/ready"); }, 120000)) return true;
        ProgramRun run = WaitForProgram(&windowManager, 0);
        *why = "openbox did not get ready (exit " + std::to_string(run.exitCode) + "): " + run.err;
        return false;
    }

    // Starts exe in a window and waits until it can take keys.
    void Start(const std::string& exe, const std::vector<std::string>& args, const std::string& dir,
               const std::string& windowName) {
        program = StartProgram(exe, args, dir);
        ASSERT_GT(program.pid, 0) << "cannot start " << exe;
        ASSERT_TRUE(FindAndFocusWindow(windowName, &window)) << "no window " << windowName;
    }

    XServer server;
    Background program;
    Background windowManager;
    WindowPlace window;
};

// Waits until the X screen shows the dump scaled by a whole number at (left, top); the number
// of differing pixels then, and a few of them in *report.
int WaitForSquareMatch(int left, int top, int scale, const ScreenDump& dump, std::string* report);

// The same in a window that a window manager may still be placing: its place is looked up
// again before each comparison.
int WaitForSquareMatchIn(WindowPlace* window, int scale, const ScreenDump& dump,
                         std::string* report);

// The same for the 4:3 picture: each pixel `scale` wide and 1.2 x scale high, scaled sharply.
// Rows well inside a pixel must match exactly; the rows at a seam between two pixels may blend
// the two.
int WaitForFourByThreeMatch(int left, int top, int scale, const ScreenDump& dump,
                            std::string* report);
