// The demo program run headless from a key script, end to end.
#include <gtest/gtest.h>

#include "tests/support/run_program.h"

TEST(PlatformDemo, EchoesScriptedKeysAndEndsOnEsc) {
    std::string dir = MakeTempDir("demo");
    WriteTextFile(dir + "/keys.txt", "type a\nkey Up\ndump screen.bin\nkey Esc\n");
    ProgramRun run = RunProgram(PLATFORM_DEMO_PATH, {"--headless", "--script", "keys.txt"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "bye\r\n");
    ScreenDump dump;
    ASSERT_TRUE(ReadScreenDump(dir + "/screen.bin", &dump));
    EXPECT_EQ(dump.At(32, 150), 0);
    EXPECT_EQ(dump.At(287, 150), 255);
}
