// No window nobody can see: without a display, or with SDL's invisible drivers, a program
// without --headless says so in one line and exits with code 1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "tests/window/xserver.h"

namespace {

// Sets or clears an environment variable for one scope.
struct EnvironmentVariable {
    EnvironmentVariable(const char* name, const char* value) : name(name) {
        const char* old = std::getenv(name);
        hadOld = old != nullptr;
        if (old) oldValue = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentVariable() {
        if (hadOld)
            setenv(name, oldValue.c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    bool hadOld;
    std::string oldValue;
};

TEST(WindowNoDisplay, RefusesToRunInvisibly) {
    SkipLeakChecksInPrograms(); // SDL's failed start leaves D-Bus's blocks behind
    struct {
        const char* what;
        const char* display;
        const char* driver;
    } cases[] = {
        {"no display at all", nullptr, nullptr},
        {"an empty DISPLAY", "", nullptr},
        {"an empty DISPLAY and SDL_VIDEODRIVER", "", ""},
        {"SDL's offscreen driver", ":99", "offscreen"},
        {"SDL's dummy driver", ":99", "dummy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A machine with a graphics device has the console's own display (KMS) to show on.
        if ((!c.display || !*c.display) && access("/dev/dri", F_OK) == 0) continue;
        EnvironmentVariable display("DISPLAY", c.display);
        EnvironmentVariable wayland("WAYLAND_DISPLAY", nullptr);
        // Without it a library that probes Wayland prints a line of its own.
        EnvironmentVariable runtime("XDG_RUNTIME_DIR", nullptr);
        EnvironmentVariable driver("SDL_VIDEODRIVER", c.driver);
        std::string dir = MakeTempDir("no-display");
        Background program = StartProgram(PLATFORM_DEMO_PATH, {"--scale", "1"}, dir);
        ProgramRun run = WaitForProgram(&program, 10000);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "platform_demo: no display found; --headless runs without one\n");
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
