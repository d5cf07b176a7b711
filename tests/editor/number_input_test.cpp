// The width and height commands and the number input behind them, and the file-name prompt's
// echo, in-process on the headless PC model with typed lines from a key script.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/filecmds.h"
#include "platform/console.h"
#include "tests/editor/commands_fixture.h"
#include "tests/editor/editor_harness.h"

namespace {

TEST(ConvertNumberToken, FollowsTheTokenRules) {
    struct Case {
        const char* token;
        bool valid;
        int32_t value;
    };
    const Case cases[] = {
        {"45", true, 45},
        {"+45", true, 45},
        {"-45", true, -45},
        {"0", true, 0},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483647", true, -2147483647},
        {"2147483648", false, 0},
        {"-2147483648", false, 0},
        {"99999999999", false, 0},
        {"$2D", true, 45},
        {"$2d", true, 45},
        {"-$2D", true, -45},
        {"$FFFFFFFF", true, -1},
        {"$80000000", true, INT32_MIN},
        {"$7fffffff", true, 2147483647},
        {"$0000000FF", true, 255},
        {"-$FFFFFFFF", true, 1},
        {"$100000000", false, 0},
        {"$", false, 0},
        {"-$", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {"12abc", false, 0},
        {"abc", false, 0},
        {"$G1", false, 0},
        {"+-5", false, 0},
        {"5-", false, 0},
        {"4.5", false, 0},
        {"2D", false, 0},
        // Only the first 32 characters count: the digits after them are never looked at.
        {"00000000000000000000000000000045999", true, 45},
        {"0000000000000000000000000000004x", false, 0},
        {"00000000000000000000000000000045x", true, 45},
    };
    for (const Case& test : cases) {
        int32_t value = 12345;
        bool valid = ConvertNumberToken(test.token, int(std::string(test.token).size()), &value);
        EXPECT_EQ(valid, test.valid) << '"' << test.token << '"';
        if (test.valid && valid) {
            EXPECT_EQ(value, test.value) << '"' << test.token << '"';
        }
    }
}

using SizeCommandTest = EditorCommandsTest;

constexpr int kInvalid = 0;    // an invalid number: the size stays, and a message says why
constexpr int kCancelled = -1; // Enter alone: the size stays, and nothing says anything

struct TypedLines {
    const char* script; // key script lines that type the input
    int size;           // the new width or height, or kInvalid, or kCancelled
};

const TypedLines kTypedLines[] = {
    {"type 45\nkey Enter\n", 45},
    {"type 80\nkey Enter\n", 80},
    {"type 81\nkey Enter\n", 80},
    {"type 200\nkey Enter\n", 80},
    {"type 0\nkey Enter\n", 1},
    {"type 256\nkey Enter\n", 1},
    {"type 300\nkey Enter\n", 44},
    {"type -1\nkey Enter\n", 80},
    {"type -200\nkey Enter\n", 56},
    {"type $2D\nkey Enter\n", 45},
    {"type 1\nkey Enter\n", 1},
    {"type 36\nkey Enter\n", 36},
    {"key Space\nkey Space\nkey Space\ntype 42\nkey Enter\n", 42},
    {"type 7 9\nkey Enter\n", 7},
    // Enter on a line with nothing but blanks cancels: the lines after it are not read.
    {"key Enter\ntype 30\nkey Enter\n", kCancelled},
    {"key Space\nkey Space\nkey Enter\ntype 30\nkey Enter\n", kCancelled},
    {"type 12abc\nkey Enter\n", 0},
    {"type abc\nkey Enter\n", 0},
    {"type $\nkey Enter\n", 0},
    {"type -\nkey Enter\n", 0},
    {"type 2147483648\nkey Enter\n", 0},
    {"type $100000000\nkey Enter\n", 0},
    {"type $12G\nkey Enter\n", 0},
    {"type 0000000000000000000000000000004x5\nkey Enter\n", 0},
    {"type  7x 5\nkey Enter\n", 0},
};

TEST_F(SizeCommandTest, TypedLinesSetTheSize) {
    struct Command {
        void (*run)();
        uint8_t* size;
        uint8_t* other;
    };
    const Command commands[] = {{SetImageWidth, &Slots[0].sx, &Slots[0].sy},
                                {SetImageHeight, &Slots[0].sy, &Slots[0].sx}};
    for (const Command& command : commands) {
        for (const TypedLines& test : kTypedLines) {
            Slots[0].sx = 50;
            Slots[0].sy = 50;
            ASSERT_TRUE(UseScriptText(test.script));
            EXPECT_EQ(ExitCodeOf(command.run), -1) << test.script;
            EXPECT_EQ(*command.size, test.size > 0 ? test.size : 50) << test.script;
            EXPECT_EQ(*command.other, 50) << test.script;
            // An invalid number says so, with the token's first 32 characters, on the prompt
            // area; the next key clears it.
            std::string shown = TextAt(VideoMemory, 1, 24, 40) + TextAt(VideoMemory, 1, 25, 40);
            if (test.size == kInvalid) {
                EXPECT_EQ(shown.rfind("Invalid number:", 0), 0u) << test.script << shown;
                std::string typed = test.script;
                size_t last = typed.rfind("type ");
                std::string token = typed.substr(last + 5, typed.find('\n', last) - last - 5);
                token = token.substr(token.find_first_not_of(' '));
                token = token.substr(0, std::min(token.find(' '), size_t(32)));
                EXPECT_NE(shown.find(token), std::string::npos) << test.script << shown;
                ClearPromptMessage();
            }
            for (int y = 182; y < 200; y++)
                for (int x = 0; x < 320; x++)
                    ASSERT_EQ(VideoMemory[y * 320 + x], 0) << test.script << x << ", " << y;
        }
    }
}

// Only the size changes: the plane, the view and the cursor stay, nothing is redrawn but the
// status lines, and the echo in the prompt area is cleared.
TEST_F(SizeCommandTest, ChangesOnlyTheSizeAndTheStatusLines) {
    PrepareSlot(80, 80, 45, 45);
    cursorX = 7;
    cursorY = 9;
    PlaneBytes plane = PlaneCopy(Plane());
    std::vector<uint8_t> before(VideoMemory, VideoMemory + kScreenBytes);
    ASSERT_TRUE(UseScriptText("type 20\nkey Enter\n"));
    SetImageWidth();
    EXPECT_EQ(Slots[0].sx, 20);
    EXPECT_EQ(Slots[0].viewX, 45);
    EXPECT_EQ(cursorX, 7);
    EXPECT_EQ(cursorY, 9);
    EXPECT_EQ(PlaneCopy(Plane()), plane);
    int changedOutsideStatus = 0, changedInSx = 0;
    for (int y = 0; y < kScreenHeight; y++)
        for (int x = 0; x < kScreenWidth; x++) {
            int at = y * kScreenWidth + x;
            if (y >= 182) {
                EXPECT_EQ(VideoMemory[at], 0) << x << ", " << y;
            }
            bool statusLines = x >= 272 && y >= 8 && y < 48;
            bool sxLine = x >= 272 && y >= 32 && y < 40;
            if (VideoMemory[at] != before[at]) {
                if (!statusLines) changedOutsideStatus++;
                if (sxLine) changedInSx++;
            }
        }
    EXPECT_EQ(changedOutsideStatus, 0);
    EXPECT_GT(changedInSx, 0) << "the SX= line still shows the old width";
}

// The typed name is echoed straight after the prompt, on text row 24.
TEST_F(EditorCommandsTest, FileNameEchoFollowsThePrompt) {
    for (const char* prompt : {"Save:", "Load:", "Palette Load:"}) {
        TearDown(); // a fresh PC: the line cut off by the script's end stays pending otherwise
        SetUp();
        ASSERT_TRUE(UseScriptText("type W.f\n"));
        char name[256];
        // The script ends while the line is still being typed.
        EXPECT_EQ(ExitCodeOf([&] { PromptFileName(prompt, name, sizeof name); }), 1);
        std::vector<uint8_t> shown(VideoMemory + 182 * kScreenWidth, VideoMemory + kScreenBytes);

        ClearPromptArea();
        GotoXY(1, 24);
        ConsoleWrite(std::string(prompt) + "W.f");
        std::vector<uint8_t> expected(VideoMemory + 182 * kScreenWidth, VideoMemory + kScreenBytes);
        EXPECT_EQ(shown, expected) << prompt;
    }
}

TEST_F(EditorCommandsTest, ClearPromptAreaBlanksRows182To199Only) {
    std::memset(VideoMemory, 7, kScreenBytes);
    ClearPromptArea();
    for (int y = 0; y < kScreenHeight; y++)
        for (int x = 0; x < kScreenWidth; x++)
            ASSERT_EQ(VideoMemory[y * kScreenWidth + x], y >= 182 ? 0 : 7) << x << ", " << y;
}

} // namespace
