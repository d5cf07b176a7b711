// The keyboard buffer, key reads and key tests, and the key script that feeds them.
#include <string>
#include <vector>

#include "tests/platform/fixture.h"

using Keyboard = PlatformTest;

// Feeds the keyboard from script text or from TypeKey and checks what the reads give back. Script
// lines are taken up as keys are asked for, so lock changes, waits and the script's end take
// effect at a definite read or key test. BiosReadKey gives scan code and character together, while
// ReadKey gives the character and, for a key without one, 0 followed by the scan code.
TEST_F(Keyboard, ScriptKeysArriveWithTheirPcScanCodes) {
    struct Case {
        const char* line;
        uint16_t key; // scan code << 8 | character
    };
    // A number after key is a character code: 8 arrives as Backspace, 0x0E08, whereas Ctrl+H has
    // the same character with the scan code of H, 0x2308. Code 200 belongs to no key and gets scan
    // code 0. In the line with two spaces after type, the second one is the text.
    const Case cases[] = {
        {"type a", 0x1E61},     {"type A", 0x1E41},        {"type ~", 0x297E},
        {"type  ", 0x3920},     {"type 0", 0x0B30},        {"key Esc", 0x011B},
        {"key Enter", 0x1C0D},  {"key Backspace", 0x0E08}, {"key Tab", 0x0F09},
        {"key Space", 0x3920},  {"key Up", 0x4800},        {"key Down", 0x5000},
        {"key Left", 0x4B00},   {"key Right", 0x4D00},     {"key Home", 0x4700},
        {"key End", 0x4F00},    {"key PgUp", 0x4900},      {"key PgDn", 0x5100},
        {"key Ins", 0x5200},    {"key Del", 0x5300},       {"key F1", 0x3B00},
        {"key F10", 0x4400},    {"key F12", 0x8600},       {"key Ctrl+C", 0x2E03},
        {"key Ctrl+Z", 0x2C1A}, {"key Ctrl+H", 0x2308},    {"key Ctrl+M", 0x320D},
        {"key 8", 0x0E08},      {"key 97", 0x1E61},        {"key 200", 0x00C8},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(UseScriptText(c.line)) << c.line;
        EXPECT_EQ(BiosReadKey(), c.key) << c.line;
    }
}

TEST_F(Keyboard, ExtendedKeyReadsAsZeroThenScanCode) {
    ASSERT_TRUE(UseScriptText("key Left F5\ntype q\n"));
    EXPECT_EQ(ReadKey(), 0);
    // The pending scan code counts as a waiting key; a caller that stopped after the 0 would take
    // 0x4B, the code of Left, for the letter K.
    EXPECT_TRUE(KeyPressed()); // the scan code is still to come
    EXPECT_EQ(ReadKey(), 0x4B);
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), 0x3F);
    EXPECT_EQ(ReadKey(), 'q');
}

TEST_F(Keyboard, FullBufferDropsTheSixteenthKey) {
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(TypeKey(uint8_t('a' + i), 0)) << i;
    // The buffer holds 15 keys. One more is refused and leaves the waiting ones alone, so the
    // reads below still give a to o in order.
    EXPECT_FALSE(TypeKey('z', 0));
    EXPECT_TRUE(KeyPressed());
    for (int i = 0; i < 15; ++i) EXPECT_EQ(ReadKey(), 'a' + i);
    // Emptied, the buffer takes keys again.
    EXPECT_TRUE(TypeKey('y', 0));
    EXPECT_EQ(ReadKey(), 'y');
}

TEST_F(Keyboard, KeyTestLooksWithoutTaking) {
    TypeKey('k', 0x25);
    EXPECT_TRUE(KeyPressed());
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'k');
}

TEST_F(Keyboard, LongTypeLineIsNotCutByTheBuffer) {
    // These 25 characters are more than the 15 the buffer holds, so the script has to refill it as
    // keys are read instead of typing the line at once.
    std::string text = "the quick brown fox jumps";
    ASSERT_TRUE(UseScriptText(("type " + text + "\n").c_str()));
    std::string got;
    for (size_t i = 0; i < text.size(); ++i) got += char(ReadKey());
    EXPECT_EQ(got, text);
}

TEST_F(Keyboard, LockStatesAreThoseInForceWhenTheKeyIsTyped) {
    ASSERT_TRUE(UseScriptText("type a\ncaps on\ntype aZ1\nscroll on\nkey Up\ncaps off\ntype b\n"));
    EXPECT_EQ(BiosKeyboardFlags(), 0);
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 'A'); // Caps Lock: lower case arrives upper case,
    EXPECT_EQ(ReadKey(), 'z'); // and upper case (typed with Shift) lower case
    EXPECT_EQ(ReadKey(), '1');
    // The script has not run ahead to its scroll line, although that comes next; the flags still
    // match the key just read.
    EXPECT_EQ(BiosKeyboardFlags(), kFlagCapsLock);
    EXPECT_EQ(ReadKey(), 0);
    // Up was typed after Scroll Lock went on, so both flags show as soon as its leading 0 is read,
    // before its scan code.
    EXPECT_EQ(BiosKeyboardFlags(), kFlagCapsLock | kFlagScrollLock);
    EXPECT_EQ(ReadKey(), 0x48);
    EXPECT_EQ(ReadKey(), 'b');
    EXPECT_EQ(BiosKeyboardFlags(), kFlagScrollLock);
}

TEST_F(Keyboard, WaitHoldsKeyTestsButNotKeyReads) {
    ASSERT_TRUE(UseScriptText("wait 3\ntype x\nwait 2\ntype y\n"));
    // Each key test uses up one count of the wait, so three fail and the fourth finds x.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(KeyPressed()) << i;
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_EQ(ReadKey(), 'y'); // a key read goes straight past the wait
}

TEST_F(Keyboard, UsedUpScriptEndsTheProgramWithCode1) {
    ASSERT_TRUE(UseScriptText("# only a comment\n\ntype k\n"));
    EXPECT_EQ(ReadKey(), 'k');
    testing::internal::CaptureStderr();
    EXPECT_EQ(ExitCodeOf([] { ReadKey(); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "script ended\n");
    // The single wait count is used up by the first key test. The second finds nothing left in the
    // script and ends the program, just as a key read does; otherwise a loop polling KeyPressed
    // would never finish.
    ASSERT_TRUE(UseScriptText("wait 1\n"));
    EXPECT_FALSE(KeyPressed());
    testing::internal::CaptureStderr();
    EXPECT_EQ(ExitCodeOf([] { KeyPressed(); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "script ended\n");
}

TEST_F(Keyboard, BadScriptLinesAreReportedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"type a\nhop\n", "script:2: unknown command 'hop'\n"},
        {"key Esc Foo\n", "script:1: unknown key 'Foo'\n"},
        {"key\n", "script:1: key needs a key name\n"},
        {"key 256\n", "script:1: unknown key '256'\n"},
        {"key 0\n", "script:1: unknown key '0'\n"},
        {"key Ctrl+1\n", "script:1: unknown key 'Ctrl+1'\n"},
        {"\n\ncaps maybe\n", "script:3: caps needs on or off\n"},
        {"scroll\n", "script:1: scroll needs on or off\n"},
        {"wait x\n", "script:1: wait needs a number of key tests (0 to 4294967295)\n"},
        {"wait -1\n", "script:1: wait needs a number of key tests (0 to 4294967295)\n"},
        {"dump\n", "script:1: dump needs a file name\n"},
        {"screenshot\n", "script:1: screenshot needs a file name\n"},
        {"type\n", "script:1: type needs text to type\n"},
        {"type caf\xc3\xa9\n", "script:1: type: character 195 is not printable ASCII (use key)\n"},
        {"break now\n", "script:1: break takes nothing after it\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(UseScriptText(c.text)) << c.text;
        // The comparison is exact, so a bad script gives one message and nothing more.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
    }
    // Good lines, including CR LF line ends and a last line without one.
    testing::internal::CaptureStderr();
    // The CR of a line end is not typed: after b comes one 13, from key 13, and then 1 from
    // ctrl+a, which also shows that key names may be in lower case.
    EXPECT_TRUE(UseScriptText("# c\r\n\r\ntype a b\r\nkey 13 ctrl+a F11\r\nwait 0\r\ncaps off"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), ' ');
    EXPECT_EQ(ReadKey(), 'b');
    EXPECT_EQ(ReadKey(), 13);
    EXPECT_EQ(ReadKey(), 1);
}
