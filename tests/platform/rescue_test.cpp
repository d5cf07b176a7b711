// The rescue: what it holds, and what an abnormal end (a run-time error, Ctrl-Break) writes
// into the current folder; a normal end writes nothing.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/rescue.h"
#include "tests/platform/fixture.h"
#include "tests/support/run_program.h"

namespace {

using Rescue = PlatformTest;

// Counts the direct entries of dir without going into subfolders; a folder in it would count as
// one.
size_t FilesIn(const std::string& dir) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) count++;
    return count;
}

// Runs the test's program ends in a folder of their own, with the rescue writing.
class RescueEnd : public PlatformTest {
  protected:
    // The base set-up comes first, since it resets the PC model and sets the exit trap. Writing is
    // switched on last: if the change of folder fails, the ASSERT returns before it, and no
    // rescued file lands in the folder the tests were started from.
    void SetUp() override {
        PlatformTest::SetUp();
        dir = MakeTempDir("rescue-end");
        ASSERT_TRUE(getcwd(home, sizeof home));
        ASSERT_EQ(chdir(dir.c_str()), 0);
        RescueWriteOnEnd(true);
    }
    // Undoes SetUp in reverse. The way back goes through the saved path, so it works even after a
    // test has deleted dir.
    void TearDown() override {
        RescueWriteOnEnd(false);
        EXPECT_EQ(chdir(home), 0);
        PlatformTest::TearDown();
    }
    // Paths are built from dir after the change into it, so it has to be absolute.
    std::string dir;
    char home[4096];
};

TEST_F(Rescue, HoldsWhatFitsAndForgets) {
    // Exactly the largest size a keep accepts; tooMany below is one byte over.
    const std::vector<uint8_t> bytes(kRescueBytes, 7);
    uint32_t count = 0;
    EXPECT_FALSE(RescueKeep(-1, "a.fac", bytes.data(), 1));
    EXPECT_FALSE(RescueKeep(kRescueFiles, "a.fac", bytes.data(), 1));
    EXPECT_FALSE(RescueKeep(0, "", bytes.data(), 1));
    EXPECT_FALSE(RescueKeep(0, std::string(64, 'n').c_str(), bytes.data(), 1));
    std::vector<uint8_t> tooMany(kRescueBytes + 1, 7);
    EXPECT_FALSE(RescueKeep(0, "a.fac", tooMany.data(), uint32_t(tooMany.size())));
    // The refused keeps for number 0 left nothing behind.
    EXPECT_EQ(RescueHeld(0, &count), nullptr);

    // The longest name that is taken: 63 characters pass here, 64 were refused above.
    ASSERT_TRUE(RescueKeep(3, std::string(63, 'n').c_str(), bytes.data(), kRescueBytes));
    ASSERT_NE(RescueHeld(3, &count), nullptr);
    EXPECT_EQ(count, kRescueBytes);
    // A failed keep of the same number drops what it held: never an out-of-date file.
    EXPECT_FALSE(RescueKeep(3, "a.fac", tooMany.data(), uint32_t(tooMany.size())));
    EXPECT_EQ(RescueHeld(3, &count), nullptr);
    // Held again, so that RescueForget has something to drop.
    ASSERT_TRUE(RescueKeep(3, "a.fac", bytes.data(), 2));
    RescueForget(3);
    EXPECT_EQ(RescueHeld(3, &count), nullptr);
}

TEST_F(RescueEnd, ARunTimeErrorWritesEveryFileUnderANameThatReplacesNothing) {
    // work.fac and work-2.fac are taken, so the rescue has to go on to work-3.fac. A name without
    // an extension gets its number at the end: noext becomes noext-2.
    WriteFileBytes(dir + "/work.fac", {9});
    WriteFileBytes(dir + "/work-2.fac", {8});
    WriteFileBytes(dir + "/noext", {7});
    const uint8_t one[] = {1, 1, 5}, two[] = {2, 1, 6, 7};
    ASSERT_TRUE(RescueKeep(0, "work.fac", one, sizeof one));
    ASSERT_TRUE(RescueKeep(5, "noext", two, sizeof two));
    ASSERT_TRUE(RescueKeep(6, "forgotten.fac", two, sizeof two));
    RescueForget(6);
    // Standard output is captured only to keep it out of the test's own output; the rescue's lines
    // are expected on standard error.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ExitCodeOf([] { RunError(203, 0); }), 203);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "test: unsaved work written to work-3.fac\n"
                                                      "test: unsaved work written to noext-2\n");
    EXPECT_EQ(ReadFileBytes(dir + "/work.fac"), std::vector<uint8_t>{9});
    EXPECT_EQ(ReadFileBytes(dir + "/work-2.fac"), std::vector<uint8_t>{8});
    EXPECT_EQ(ReadFileBytes(dir + "/work-3.fac"), std::vector<uint8_t>(one, one + 3));
    EXPECT_EQ(ReadFileBytes(dir + "/noext-2"), std::vector<uint8_t>(two, two + 4));
    // The three files from before plus two rescued ones; the forgotten number 6 left none.
    EXPECT_EQ(FilesIn(dir), 5u);
}

TEST_F(RescueEnd, CtrlBreakWritesAndANormalEndDoesNot) {
    const uint8_t face[] = {1, 1, 5};
    ASSERT_TRUE(RescueKeep(0, "work.fac", face, sizeof face));
    // The work is still held after this normal end: the Ctrl-Break below writes it without another
    // RescueKeep.
    EXPECT_EQ(ExitCodeOf([] { Halt(0); }), 0);
    EXPECT_EQ(FilesIn(dir), 0u);

    // The break only takes effect in the ReadKey below, which ends the program with 255 instead of
    // waiting for a key.
    RaiseCtrlBreak();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ExitCodeOf([] { ReadKey(); }), 255);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "test: unsaved work written to work.fac\n");
    EXPECT_EQ(ReadFileBytes(dir + "/work.fac"), std::vector<uint8_t>(face, face + 3));
}

// The folder the program runs in was deleted meanwhile: the work goes to the data folder.
TEST_F(RescueEnd, ADeletedFolderSendsTheWorkToTheDataFolder) {
    std::string data = MakeTempDir("rescue-data");
    const char* was = getenv("XDG_DATA_HOME");
    // A copy, because setenv may invalidate the pointer getenv returned.
    std::string old = was ? was : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    // rmdir needs an empty folder, so this comes before anything is written. The process stays in
    // the deleted folder, where no new file can be created.
    ASSERT_EQ(rmdir(dir.c_str()), 0);
    const uint8_t face[] = {1, 1, 5};
    ASSERT_TRUE(RescueKeep(0, "work.fac", face, sizeof face));
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    RaiseCtrlBreak();
    EXPECT_EQ(ExitCodeOf([] { ReadKey(); }), 255);
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    // A variable that was unset is removed again, not left behind as an empty one.
    if (was)
        setenv("XDG_DATA_HOME", old.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::string rescued = data + "/faces/rescued/work.fac";
    // (The DOS number is what the file system says of a deleted folder.)
    EXPECT_EQ(err.rfind("test: the current folder cannot take work.fac (error ", 0), 0u) << err;
    // Only the text around the error number is compared, so the test does not depend on its value.
    EXPECT_NE(err.find("); unsaved work written to " + rescued + "\n"), std::string::npos) << err;
    EXPECT_EQ(ReadFileBytes(rescued), std::vector<uint8_t>(face, face + 3));
}

// Every numbered name taken in the current folder: the work goes to the data folder, and the
// line says why the current folder took none.
TEST_F(RescueEnd, EveryNumberedNameTakenSaysSoAndGoesElsewhere) {
    WriteFileBytes(dir + "/work.fac", {9});
    // work.fac and the numbers 2 to 999 make 1 + 998 = 999 files, which uses up the names the
    // rescue tries.
    for (int number = 2; number <= 999; ++number)
        WriteFileBytes(dir + "/work-" + std::to_string(number) + ".fac", {9});
    std::string data = MakeTempDir("rescue-taken-data");
    const char* was = getenv("XDG_DATA_HOME");
    std::string old = was ? was : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const uint8_t face[] = {1, 1, 5};
    ASSERT_TRUE(RescueKeep(0, "work.fac", face, sizeof face));
    testing::internal::CaptureStderr();
    RaiseCtrlBreak();
    EXPECT_EQ(ExitCodeOf([] { ReadKey(); }), 255);
    std::string err = testing::internal::GetCapturedStderr();
    if (was)
        setenv("XDG_DATA_HOME", old.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(err, "test: the current folder cannot take work.fac (error 080: every name up to "
                   "work-999.fac is taken); unsaved work written to " +
                       data + "/faces/rescued/work.fac\n");
    EXPECT_EQ(ReadFileBytes(data + "/faces/rescued/work.fac"),
              std::vector<uint8_t>(face, face + 3));
    // Still 999: the current folder gained no file.
    EXPECT_EQ(FilesIn(dir), 999u);
}

} // namespace
