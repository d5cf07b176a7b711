// The run time: the error report and exit codes, Ctrl-Break, the heap and the random generator.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/version.h"
#include "tests/platform/fixture.h"
#include "tests/support/run_program.h"

using RunTime = PlatformTest;

// The code is padded to three decimal digits and both halves of the location to four hexadecimal
// digits in capitals, as in 002 and 002A:BEEF.
TEST_F(RunTime, ReportIsExactAndEndsWithTheErrorNumber) {
    struct Case {
        uint16_t code;
        uint32_t where;
        const char* report;
    };
    const Case cases[] = {
        {2, CodeSite(1, 3), "Runtime error 002 at 0001:0003.\r\n"},
        {101, CodeSite(0x2A, 0xBEEF), "Runtime error 101 at 002A:BEEF.\r\n"},
        {203, CodeSite(0xFFFF, 0), "Runtime error 203 at FFFF:0000.\r\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(ExitCodeOf([&] { RunError(c.code, c.where); }), c.code);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report);
    }
    // ExitCodeOf gives -1 when the code returns without ending the program, so an I/O result of 0
    // must let IoCheck return. Any confusion with Halt(0) is ruled out, as that gives 0.
    EXPECT_EQ(ExitCodeOf([] { IoCheck(0, 0); }), -1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExitCodeOf([] { IoCheck(5, CodeSite(3, 1)); }), 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Runtime error 005 at 0003:0001.\r\n");
    EXPECT_EQ(ExitCodeOf([] { Halt(0); }), 0);
}

TEST_F(RunTime, ReportAppearsOnTheGraphicsScreenToo) {
    StartGraphics();
    SetTextAttr(15);
    // Row 24 leaves a row below for the report's line end, so the text is still on row 24 when the
    // cells are checked.
    GotoXY(1, 24);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExitCodeOf([] { RunError(100, CodeSite(1, 2)); }), 100);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Runtime error 100 at 0001:0002.\r\n");
    EXPECT_TRUE(CellShows(1, 24, 'R', 15));
    // "Runtime error " takes 14 columns, so the first digit of the code stands in column 15.
    EXPECT_TRUE(CellShows(15, 24, '1', 15));
    EXPECT_EQ(BiosGetMode(), kModeGraphics); // no mode change
}

TEST_F(RunTime, CtrlBreakAtTheNextConsoleWriteOrKeyRead) {
    // Text mode: "^C" and a line end follow the text on standard output.
    testing::internal::CaptureStdout();
    PlatformStartHeadlessForTest(1);
    SetExitTrap(true);
    // Gives the break a waiting key to throw away; otherwise the empty keyboard at the end would
    // show nothing.
    TypeKey('a', 0x1E);
    // The handler has run by the time raise returns, but it only notes the break. The program ends
    // later, inside ConsoleWrite, after the text is out.
    std::raise(SIGINT); // Ctrl+C in the terminal
    EXPECT_EQ(ExitCodeOf([] { ConsoleWrite("xy"); }), 255);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "xy^C\r\n");
    EXPECT_TRUE(KeyboardEmpty()); // the typed key went with the break
}

TEST_F(RunTime, CtrlBreakFromTheScriptOnTheGraphicsScreen) {
    StartGraphics();
    SetTextAttr(14);
    GotoXY(1, 5);
    // The break is placed in the order of the script: a and b are read normally, the third read
    // meets the break, and c is never delivered.
    ASSERT_TRUE(UseScriptText("type ab\nbreak\ntype c\n"));
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 'b');
    EXPECT_EQ(ExitCodeOf([] { ReadKey(); }), 255);
    EXPECT_TRUE(CellShows(1, 5, '^', 14));
    EXPECT_TRUE(CellShows(2, 5, 'C', 14));
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 6);
    EXPECT_EQ(BiosGetMode(), kModeGraphics);
}

// KeyPressed answers true for a pending break so that a loop waiting for a key goes on to read it,
// and there the break takes effect. The test itself neither ends the program nor clears the break,
// so it still strikes at the next write.
TEST_F(RunTime, KeyTestSeesTheBreakAsAWaitingKey) {
    RaiseCtrlBreak();
    EXPECT_TRUE(KeyPressed());
    EXPECT_TRUE(CtrlBreakPending());
    EXPECT_EQ(ExitCodeOf([] { KeyPressed(); }), -1); // the key test does not act on it
    testing::internal::CaptureStdout();
    // A whole line written as one statement: the break comes after its line end.
    EXPECT_EQ(ExitCodeOf([] { ConsoleWriteLn("TUMBLEMOB"); }), 255);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "TUMBLEMOB\r\n^C\r\n");
}

TEST_F(RunTime, HeapLimitGivesError203AtTheCallSite) {
    SetHeapLimit(100000);
    // Takes 64000 of 100000 bytes and leaves 36000, so the same request again is refused with
    // error 203.
    EXPECT_NE(HeapTake(64000, 1), nullptr);
    EXPECT_EQ(HeapUsed(), 64000u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExitCodeOf([] { HeapTake(64000, CodeSite(4, 2)); }), 203);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Runtime error 203 at 0004:0002.\r\n");
    // Fits only if the refused request was not counted: 64000 + 36000 is the whole limit.
    EXPECT_NE(HeapTake(36000, 1), nullptr); // exactly up to the limit
    HeapReleaseAllForTest();
    EXPECT_EQ(HeapUsed(), 0u);
    SetHeapLimit(0);
}

// A block is bounded only by the limit on the total: the largest face routine, 255 x 255 records
// of 5 bytes, the end byte and 5 more, is one block.
TEST_F(RunTime, LargeBlocksAreGivenWithinTheLimit) {
    // 255 * 255 * 5 is 325125, and 6 more bytes make 325131. That is well past 65535, so a size
    // cut to 16 bits would show up here.
    constexpr uint32_t kLargestRoutineBlock = 255 * 255 * 5 + 1 + 5;
    static_assert(kLargestRoutineBlock == 325131);
    // Later figures are taken relative to this, so the test does not depend on an empty heap.
    const uint32_t before = HeapUsed();
    uint8_t* block = static_cast<uint8_t*>(HeapTake(kLargestRoutineBlock, 1));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xCF, kLargestRoutineBlock); // every byte is the caller's
    EXPECT_EQ(block[kLargestRoutineBlock - 1], 0xCF);
    EXPECT_EQ(HeapUsed(), before + kLargestRoutineBlock);

    // One byte short of room for a second such block.
    SetHeapLimit(before + 2 * kLargestRoutineBlock - 1);
    // One block is in use, so the room left is 325130 bytes: the full size must fail without
    // changing HeapUsed, and one byte less must succeed.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExitCodeOf([] { HeapTake(kLargestRoutineBlock, CodeSite(0x13, 1)); }), 203);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Runtime error 203 at 0013:0001.\r\n");
    EXPECT_EQ(HeapUsed(), before + kLargestRoutineBlock);
    EXPECT_NE(HeapTake(kLargestRoutineBlock - 1, 1), nullptr); // exactly up to the limit
    HeapReleaseAllForTest();
    SetHeapLimit(0);
}

TEST_F(RunTime, GeneratorMatchesTheDosBuild) {
    SetRandSeed(1);
    // Each call steps the seed to seed * 134775813 + 1 in 32 bits and gives its upper 16 bits
    // modulo the range. From seed 1 the upper halves are 2056 and then 56429, hence 56 and 429.
    const uint16_t expected[] = {56, 429, 276, 886, 17};
    for (uint16_t value : expected) EXPECT_EQ(Random(1000), value);
    SetRandSeed(1);
    Random(1000);
    EXPECT_EQ(GetRandSeed(), 134775814u);
    // A range of 0 must give 0 instead of dividing by it.
    EXPECT_EQ(Random(0), 0);
    // --seed N replaces the clock.
    Options.haveSeed = true;
    Options.seed = 0xDEADBEEF;
    Randomize();
    EXPECT_EQ(GetRandSeed(), 0xDEADBEEFu);
}

TEST(PlatformOptions, HelpVersionAndBadOptions) {
    std::string dir = MakeTempDir("options");
    // Kept in a variable of its own because the table stores only its c_str() pointer, which must
    // stay valid through the loop.
    const std::string versionLine = std::string("platform_demo ") + kVersion + "\n";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* outStart;
        const char* errStart;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: platform_demo", ""},
        {{"--version"}, 0, versionLine.c_str(), ""},
        {{"--headless", "--seed", "x"}, 1, "", "platform_demo: --seed: "},
        {{"--headless", "--speed", "slow"}, 1, "", "platform_demo: --speed: "},
        {{"--headless", "--script", "missing.txt"}, 1, "", "missing.txt: cannot read"},
        {{"--headless", "ignored", "--script"}, 1, "", "platform_demo: --script: needs a value"},
        {{"--headless"}, 1, "", "platform_demo: --headless needs --script FILE\n"},
    };
    for (const Case& c : cases) {
        ProgramRun run = RunProgram(PLATFORM_DEMO_PATH, c.args, dir);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.back();
        // rfind from position 0 finds a match only at the very start, so this is a prefix test. An
        // empty prefix fits any output.
        EXPECT_EQ(run.out.rfind(c.outStart, 0), 0u) << run.out;
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
        // An error must be exactly one line; where errStart is empty, no line may be written at
        // all.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.errStart[0] ? 1 : 0);
    }
}

TEST(PlatformOptions, NoDisplayWithoutHeadlessEndsWithCode1) {
    // Both variables go, since either one could lead the program to a display. The run is then
    // given a valid option but no --headless, so the missing display is what ends it.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ProgramRun run = RunProgram(PLATFORM_DEMO_PATH, {"--seed", "5"}, MakeTempDir("nodisplay"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("platform_demo: no display found; --headless runs without one\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
}
