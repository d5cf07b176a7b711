// The console's line input: editing keys, the echo, and character access for number reads.
#include <string>

#include "platform/host.h"
#include "platform/platform.h"
#include "tests/platform/fixture.h"

using LineInput = PlatformTest;

namespace {

std::string ReadLine() {
    char text[256];
    int length = ConsoleReadLine(text, sizeof text);
    return std::string(text, size_t(length));
}

} // namespace

TEST_F(LineInput, EditingKeys) {
    struct Case {
        const char* script;
        const char* lines; // the lines read, each followed by '|'
    };
    const Case cases[] = {
        {"type hello\nkey Enter\n", "hello|"},
        {"type abc\nkey Backspace\nkey Enter\n", "ab|"},
        {"type abc\nkey Ctrl+S Ctrl+S\ntype x\nkey Enter\n", "ax|"},
        {"key Backspace\ntype q\nkey Enter\n", "q|"},
        {"type abc\nkey Esc\ntype xy\nkey Enter\n", "xy|"},
        {"type abc\nkey Ctrl+A\nkey Enter\n", "|"},
        {"type hello\nkey Enter\nkey Ctrl+D Ctrl+D Enter\n", "hello|he|"},
        {"type hello\nkey Enter\nkey Ctrl+F Enter\n", "hello|hello|"},
        {"type hello\nkey Enter\ntype ab\nkey Ctrl+F Enter\n", "hello|abllo|"},
        {"type hi\nkey Enter\ntype hip\nkey Ctrl+D Ctrl+F Enter\n", "hi|hip|"},
        {"type a\nkey Left F1 Tab Ctrl+B 200\ntype b\nkey Enter\n", "a\xc8"
                                                                    "b|"},
    };
    for (const Case& c : cases) {
        PlatformStartHeadlessForTest(1);
        SetExitTrap(true);
        StartGraphics();
        ASSERT_TRUE(UseScriptText(c.script));
        std::string got;
        std::string expected = c.lines;
        size_t count = 0;
        for (char ch : expected) count += ch == '|';
        for (size_t i = 0; i < count; ++i) got += ReadLine() + "|";
        EXPECT_EQ(got, expected) << c.script;
    }
}

TEST_F(LineInput, KeepsAtMost126Characters) {
    std::string typed(130, 'm');
    ASSERT_TRUE(UseScriptText(("type " + typed + "\nkey Enter\n").c_str()));
    StartGraphics();
    EXPECT_EQ(ReadLine(), std::string(126, 'm'));
}

TEST_F(LineInput, EchoesOnItsRowAndErasesOnScreen) {
    StartGraphics();
    SetTextAttr(15);
    GotoXY(3, 24);
    ASSERT_TRUE(UseScriptText("type abc\nkey Backspace\nkey Enter\n"));
    EXPECT_EQ(ReadLine(), "ab");
    EXPECT_TRUE(CellShows(3, 24, 'a', 15));
    EXPECT_TRUE(CellShows(4, 24, 'b', 15));
    EXPECT_TRUE(CellShows(5, 24, ' ', 15)); // the erased c
    EXPECT_EQ(WhereX(), 1);                 // Enter echoed CR LF
    EXPECT_EQ(WhereY(), 25);
}

TEST_F(LineInput, EchoWrapsAndBackspaceFollowsItBack) {
    StartGraphics();
    SetTextAttr(15);
    GotoXY(79, 1);
    ASSERT_TRUE(UseScriptText("type xyz\nkey Backspace Backspace\ntype q\nkey Enter\n"));
    EXPECT_EQ(ReadLine(), "xq");
    // z went to row 2 and was erased; y in column 80 was erased and replaced by q.
    EXPECT_TRUE(CellShows(1, 2, ' ', 15));
    EXPECT_EQ(WhereY(), 3);
}

TEST_F(LineInput, CharacterAccessForNumberReads) {
    ASSERT_TRUE(UseScriptText("type 12 x\nkey Enter\ntype 7\nkey Enter\ntype 8\nkey Enter\n"));
    StartGraphics();
    EXPECT_EQ(ConsolePeekChar(), '1');
    EXPECT_EQ(ConsolePeekChar(), '1'); // peeking takes nothing
    ConsoleTakeChar();
    EXPECT_EQ(ConsolePeekChar(), '2');
    ConsoleSkipLine(); // drops " x" and the line end
    EXPECT_EQ(ConsolePeekChar(), '7');
    ConsoleTakeChar();
    EXPECT_EQ(ConsolePeekChar(), 13);
    ConsoleTakeChar();
    EXPECT_EQ(ConsolePeekChar(), 10);
    ConsoleTakeChar();
    EXPECT_EQ(ConsolePeekChar(), '8'); // the next line is typed
    EXPECT_EQ(ReadLine(), "8");
}

TEST_F(LineInput, ReadLineCutsToTheCapacityAndTakesTheWholeLine) {
    ASSERT_TRUE(UseScriptText("type abcdef\nkey Enter\ntype g\nkey Enter\n"));
    StartGraphics();
    char text[4];
    EXPECT_EQ(ConsoleReadLine(text, sizeof text), 3);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(ReadLine(), "g");
}

TEST_F(LineInput, TextModeEchoGoesToStandardOutput) {
    testing::internal::CaptureStdout();
    PlatformStartHeadlessForTest(1);
    SetExitTrap(true);
    ASSERT_TRUE(UseScriptText("type abc\nkey Backspace\ntype d\nkey Enter\n"));
    EXPECT_EQ(ReadLine(), "abd");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "abc\b \bd\r\n");
}

// What the program asks for with a line (for a host's own text field) holds through the empty
// lines a number read passes over, and is gone once the program has taken the line.
TEST_F(LineInput, TheProgramsQuestionHoldsUntilTheLineIsTaken) {
    ASSERT_TRUE(UseScriptText("key Enter\ntype 7 x\nkey Enter\ntype a.fac\nkey Enter\n"));
    StartGraphics();
    bool number = false;
    EXPECT_EQ(PlatformLineAsk(&number), nullptr);
    PlatformAskLine("Width:", true);
    while (ConsolePeekChar() <= ' ') ConsoleTakeChar(); // the empty line, then "7"
    ASSERT_NE(PlatformLineAsk(&number), nullptr);
    EXPECT_STREQ(PlatformLineAsk(&number), "Width:");
    EXPECT_TRUE(number);
    ConsoleSkipLine();
    EXPECT_EQ(PlatformLineAsk(&number), nullptr);
    EXPECT_FALSE(number);
    EXPECT_FALSE(ConsoleReadingLine());

    PlatformAskLine("Save:", false);
    EXPECT_EQ(ReadLine(), "a.fac");
    EXPECT_EQ(PlatformLineAsk(&number), nullptr);
    EXPECT_FALSE(ConsoleReadingLine());
}
