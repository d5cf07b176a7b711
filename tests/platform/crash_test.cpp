// Real faults in a program on the PC model: the rescue still writes the work it holds (from the
// fault's handler, on a stack of its own, a used-up stack too), then the fault ends the program
// as it would have (the shell's 128 + the signal's number); a fault inside the rescue ends it at
// once. Built only where no sanitizer takes
// the faults over.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

// What the program wrote on standard error, without the line an emulator (qemu-aarch64, for the
// cross build's tests) adds of its own when a fault ends the program it runs.
std::string ProgramsOwn(const std::string& err) {
    std::string own;
    size_t at = 0;
    while (at < err.size()) {
        size_t end = err.find('\n', at);
        end = end == std::string::npos ? err.size() : end + 1;
        std::string line = err.substr(at, end - at);
        if (line.rfind("qemu: uncaught target signal", 0) != 0) own += line;
        at = end;
    }
    return own;
}

TEST(Crash, AFaultWritesTheHeldWorkThenEndsAsTheFault) {
    // No core files from these: the faults are wanted.
    rlimit none = {0, 0};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &none), 0);
    struct Case {
        const char* how;
        int signal;
    };
    const Case cases[] = {
        {"null", SIGSEGV},
        {"overflow", SIGSEGV},
        {"abort", SIGABRT},
#if defined(__x86_64__) || defined(__i386__)
        {"divide", SIGFPE}, // an AArch64 division by zero gives 0 and no fault
        {"trap", SIGILL},
#else
        {"trap", SIGTRAP},
#endif
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.how);
        std::string dir = MakeTempDir("crash");
        WriteTextFile(dir + "/keys.txt", "");
        ProgramRun run =
            RunProgram(CRASH_DEMO_PATH, {"--headless", "--script", "keys.txt", test.how}, dir);
        EXPECT_EQ(run.exitCode, 128 + test.signal) << run.err;
        EXPECT_EQ(ReadFileBytes(dir + "/crash.fac"), (std::vector<uint8_t>{1, 1, 7}));
        EXPECT_EQ(ProgramsOwn(run.err), "crash_demo: unsaved work written to crash.fac\n");
    }
    // A fault inside the rescue itself ends the program at once, as the first fault would have.
    std::string twice = MakeTempDir("crash-twice");
    WriteTextFile(twice + "/keys.txt", "");
    ProgramRun run =
        RunProgram(CRASH_DEMO_PATH, {"--headless", "--script", "keys.txt", "twice"}, twice);
    EXPECT_EQ(run.exitCode, 128 + SIGSEGV) << run.err;
    EXPECT_FALSE(FileExists(twice + "/crash.fac"));
    EXPECT_EQ(ProgramsOwn(run.err), "");
    // Without a fault it ends on its own, writing nothing.
    std::string dir = MakeTempDir("crash-none");
    WriteTextFile(dir + "/keys.txt", "");
    run = RunProgram(CRASH_DEMO_PATH, {"--headless", "--script", "keys.txt", "no"}, dir);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_FALSE(FileExists(dir + "/crash.fac"));
}

} // namespace
