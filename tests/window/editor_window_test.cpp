// mobedit in its window, on a private Xvfb display: it opens, shows the start-up screen, takes
// its keys from a script and ends with Esc.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/editor/editor_harness.h"
#include "tests/support/run_program.h"

extern char** environ;

namespace {

// An Xvfb server on a display number of its own choosing, stopped when the test ends.
struct PrivateDisplay {
    pid_t pid = -1;
    std::string name;

    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb",       "-displayfd", "3",   "-screen", "0",
                              "800x600x24", "-nolisten",  "tcp", nullptr};
        int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            pid = -1;
            close(fds[0]);
            return false;
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        pollfd wait = {fds[0], POLLIN, 0};
        while (poll(&wait, 1, 20000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) return false;
        name = ":" + number;
        return true;
    }

    ~PrivateDisplay() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Sets an environment variable for the programs started in its scope.
struct ScopedEnv {
    std::string name, old;
    bool had;
    ScopedEnv(const char* variable, const std::string& value) : name(variable) {
        const char* now = getenv(variable);
        had = now != nullptr;
        if (had) old = now;
        setenv(variable, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had) {
            setenv(name.c_str(), old.c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
};

TEST(MobeditWindow, OpensShowsTheStartupScreenAndEndsWithEscape) {
    PrivateDisplay display;
    if (!display.Start()) GTEST_SKIP() << "Xvfb could not be started";
    std::string dir = MakeTempDir("mobedit-window");
    WriteTextFile(dir + "/keys.txt", "dump start.dump\nkey Right\nscreenshot moved.png\nkey Esc\n");
    ProgramRun run;
    {
        ScopedEnv onDisplay("DISPLAY", display.name);
        // Under the sanitizers, the X and D-Bus libraries that SDL loads leave allocations
        // behind at exit, which LeakSanitizer would turn into exit code 1.
        const char* sanitizer = getenv("ASAN_OPTIONS");
        ScopedEnv noLeakCheck("ASAN_OPTIONS",
                              std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0");
        run = RunProgram(MOBEDIT_PATH, {"--script", "keys.txt"}, dir);
    }
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    ScreenDump dump;
    ASSERT_TRUE(ReadScreenDump(dir + "/start.dump", &dump));
    ExpectStartupScreen(dump.pixels);
    EXPECT_TRUE(FileExists(dir + "/moved.png"));
}

} // namespace
