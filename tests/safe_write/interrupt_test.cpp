// A program that waits on a FIFO (named as its palette, face list, face file or Save's file,
// with no one at the other end) is ended by SIGINT, SIGTERM and SIGHUP as by Ctrl-Break: exit
// code 255 and no run-time error report, wherever it waits (in the open or in the read).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/safe_write/write_targets.h"
#include "tests/support/run_program.h"

namespace {

struct Case {
    const char* what;
    const char* program;
    const char* fifo;   // the name that is a FIFO
    const char* script; // the keys
};

const Case kCases[] = {
    {"show, palette", TUMBLEMOB_PATH, "x.col", ""},
    {"show, face list", TUMBLEMOB_PATH, "faces.dat", ""},
    {"show, face file", TUMBLEMOB_PATH, "smiley.fac", ""},
    {"editor, Load", MOBEDIT_PATH, "pipe.fac", "type L\ntype pipe.fac\nkey Enter\nkey Esc\n"},
    {"editor, Palette Load", MOBEDIT_PATH, "pipe.col",
     "type `\ntype pipe.col\nkey Enter\nkey Esc\n"},
    {"editor, Save", MOBEDIT_PATH, "pipe.fac", "type S\ntype pipe.fac\nkey Enter\nkey Esc\n"},
};

} // namespace

TEST(Interrupt, AWaitOnAFifoEndsAsCtrlBreak) {
    for (const Case& c : kCases) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(signal));
            std::string dir = MakeTempDir("fifo-wait");
            for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR))
                if (entry.path().extension() != ".py") std::filesystem::copy(entry.path(), dir);
            std::string fifo = dir + "/" + c.fifo;
            std::filesystem::remove(fifo);
            ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
            std::string script = MakeTempDir("fifo-script") + "/keys.txt";
            WriteTextFile(script, c.script);
            std::string out = dir + ".out";
            pid_t pid = StartProgram(c.program, {"--headless", "--seed", "1", "--script", script},
                                     dir, out);
            ASSERT_GT(pid, 0);
            ASSERT_TRUE(WaitUntilBlockedIn(pid, {"wait_for_partner", "pipe_read", "pipe_write"}))
                << ReadFileBytes(out).size();
            kill(pid, signal);
            EXPECT_EQ(WaitForExit(pid), 255);
            std::vector<uint8_t> printed = ReadFileBytes(out);
            EXPECT_EQ(std::string(printed.begin(), printed.end()).find("Runtime error"),
                      std::string::npos);
            Snapshot left = TakeSnapshot(dir);
            EXPECT_EQ(left[c.fifo], "fifo");
            for (const auto& entry : left) EXPECT_NE(entry.first[0], '.') << entry.first;
        }
    }
}

// A Ctrl-Break while Save waits on its FIFO ends through the one Ctrl-Break end, so the changed
// slot is rescued as after any other Ctrl-Break, beside the FIFO, which stays a FIFO.
TEST(Interrupt, ABreakDuringASaveThatWaitsStillRescuesTheSlot) {
    std::string dir = MakeTempDir("fifo-rescue");
    ASSERT_EQ(mkfifo((dir + "/pipe.fac").c_str(), 0644), 0);
    std::string script = MakeTempDir("fifo-script") + "/keys.txt";
    // A pen colour first (the palette mode), then a painted cell: the slot differs from its start.
    WriteTextFile(script, "caps on\nkey Down\ncaps off\nkey Space\ntype S\ntype pipe.fac\nkey "
                          "Enter\nkey Esc\n");
    pid_t pid = StartProgram(MOBEDIT_PATH, {"--headless", "--script", script}, dir, dir + ".out");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntilBlockedIn(pid, {"wait_for_partner"}));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 255);
    Snapshot left = TakeSnapshot(dir);
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(left["pipe.fac"], "fifo");
    std::vector<uint8_t> rescued = ReadFileBytes(dir + "/mobedit-slot0.rescued.fac");
    ASSERT_EQ(rescued.size(), 6402u);
    EXPECT_EQ(rescued[0], 80);
}
