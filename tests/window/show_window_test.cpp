// tumblemob in its window, on a private Xvfb display: it runs the examples and gives the same
// screen as the same run headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/run_program.h"
#include "tests/window/xserver.h"

namespace {

namespace fs = std::filesystem;

ProgramRun RunInFolder(const std::string& dir, const std::string& dumpName, bool headless) {
    WriteTextFile(dir + "/keys.txt", "wait 100\ndump " + dumpName + "\ntype q\n");
    std::vector<std::string> args = {"--seed", "77", "--speed", "max", "--script", "keys.txt"};
    if (headless) args.insert(args.begin(), "--headless");
    return RunProgram(TUMBLEMOB_PATH, args, dir);
}

TEST(TumblemobWindow, RunsTheExamplesAsHeadless) {
    std::string missing = MissingXTools();
    if (!missing.empty()) GTEST_SKIP() << "missing " << missing;
    XServer server;
    std::string why;
    ASSERT_TRUE(StartXServer(&server, &why)) << why;

    std::string dir = MakeTempDir("show-window");
    for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR))
        if (entry.path().extension() != ".py") fs::copy(entry.path(), dir);
    // The X and SDL libraries keep a few blocks to the end of the process, which the leak
    // checker of sanitizer builds would report as the program's; only the window run skips it.
    const char* asan = getenv("ASAN_OPTIONS");
    std::string savedAsan = asan ? asan : "";
    setenv("ASAN_OPTIONS",
           (savedAsan.empty() ? "detect_leaks=0" : savedAsan + ":detect_leaks=0").c_str(), 1);
    ProgramRun window = RunInFolder(dir, "window.dump", false);
    if (asan) {
        setenv("ASAN_OPTIONS", savedAsan.c_str(), 1);
    } else {
        unsetenv("ASAN_OPTIONS");
    }
    ProgramRun headless = RunInFolder(dir, "headless.dump", true);
    StopXServer(&server);

    EXPECT_EQ(window.exitCode, 0) << window.out << window.err;
    EXPECT_EQ(window.out, headless.out);
    ScreenDump inWindow, withoutWindow;
    ASSERT_TRUE(ReadScreenDump(dir + "/window.dump", &inWindow));
    ASSERT_TRUE(ReadScreenDump(dir + "/headless.dump", &withoutWindow));
    EXPECT_EQ(std::memcmp(&inWindow, &withoutWindow, sizeof inWindow), 0);
}

} // namespace
