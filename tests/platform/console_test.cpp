// The console: text on the graphics screen, the text attribute, standard output in text mode.
#include <cstring>
#include <vector>

#include "tests/platform/fixture.h"

using Console = PlatformTest;

// Drives the console through its cursor, attribute and write calls, then looks at the result where
// it lands: pixels in VideoMemory, the cursor position, captured standard output or the DAC.
// Graphics text goes into cells of 8 x 8 pixels, with the cursor counting from column 1 and row 1.
// StartGraphics comes before the pixel checks, since setting the mode also clears the screen and
// loads the default colours.
TEST_F(Console, DrawsGlyphsInTheAttributeColourAndAdvances) {
    StartGraphics();
    // On the graphics screen the whole byte 0x2B is the pixel colour; it is not split into
    // foreground 0x0B and background 2, and unset glyph pixels become 0.
    SetTextAttr(0x2B);
    GotoXY(2, 3);
    ConsoleWrite("Az");
    EXPECT_TRUE(CellShows(2, 3, 'A', 0x2B));
    EXPECT_TRUE(CellShows(3, 3, 'z', 0x2B));
    EXPECT_EQ(WhereX(), 4);
    EXPECT_EQ(WhereY(), 3);
    // A space blanks its cell to colour 0.
    GotoXY(2, 3);
    ConsoleWrite(" ");
    EXPECT_TRUE(CellShows(2, 3, ' ', 0x2B));
    // The space left the cursor in column 3, so the four characters fill columns 3 to 6: the minus
    // sign replaces the z and the 5 ends in column 6.
    ConsoleWriteNumber(-405);
    EXPECT_TRUE(CellShows(3, 3, '-', 0x2B));
    EXPECT_TRUE(CellShows(6, 3, '5', 0x2B));
}

TEST_F(Console, TextColorKeepsTheBackgroundAndBlinksAbove15) {
    struct Case {
        uint8_t attribute, colour, expected;
    };
    // The background bits 0x70 stay, the low four bits come from the colour, and a colour above 15
    // sets 0x80. So 0x17 with 20 (0x14) gives 0x10 + 0x04 + 0x80 = 0x94, while 0x9F with 14 loses
    // its blink bit and gives 0x1E.
    const Case cases[] = {
        {0x07, 4, 0x04}, {0x1F, 4, 0x14}, {0x9F, 14, 0x1E}, {0x17, 20, 0x94}, {0x70, 31, 0xFF},
    };
    for (const Case& c : cases) {
        SetTextAttr(c.attribute);
        TextColor(c.colour);
        EXPECT_EQ(GetTextAttr(), c.expected) << int(c.attribute) << " " << int(c.colour);
    }
}

TEST_F(Console, OnlyColumns1To40AreVisibleAndRowsWrapAfterColumn80) {
    StartGraphics();
    SetTextAttr(15);
    // The picture is 320 pixels wide, room for 40 cells, but the cursor runs to column 80. Text
    // from column 41 on must move the cursor without spilling into the next pixel rows.
    GotoXY(41, 1);
    std::string beyond(39, 'X');
    ConsoleWrite(beyond); // columns 41..79
    for (int i = 0; i < kScreenBytes; ++i) ASSERT_EQ(VideoMemory[i], 0) << "pixel " << i;
    EXPECT_EQ(WhereX(), 80);
    ConsoleWrite("YZ"); // Y in column 80, Z wraps to the next row
    EXPECT_TRUE(CellShows(1, 2, 'Z', 15));
    EXPECT_EQ(WhereX(), 2);
    EXPECT_EQ(WhereY(), 2);
}

TEST_F(Console, LineFeedOnRow25ScrollsUpAndFillsWithTheAttribute) {
    StartGraphics();
    // Each pixel row is filled with its own number, so after a scroll a row's value tells where it
    // came from: row 0 must then hold 8.
    for (int y = 0; y < kScreenHeight; ++y)
        std::memset(VideoMemory + y * kScreenWidth, y, kScreenWidth);
    SetTextAttr(9);
    GotoXY(5, 24);
    ConsoleWriteLine(); // row 24 to 25: no scroll
    EXPECT_EQ(VideoMemory[0], 0);
    EXPECT_EQ(WhereY(), 25);
    ConsoleWriteLine(); // row 25: the screen moves up 8 pixel rows
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 25);
    for (int y = 0; y < 192; ++y) ASSERT_EQ(VideoMemory[y * kScreenWidth + 100], y + 8) << y;
    for (int y = 192; y < 200; ++y)
        for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(VideoMemory[y * kScreenWidth + x], 9);
    // Wrapping from column 80 of row 25 scrolls too.
    GotoXY(80, 25);
    // Q falls in the invisible column 80, but writing it wraps and scrolls, so R lands in column 1
    // of row 25. Its cell was just filled with 9, and drawing R sets the background back to 0.
    ConsoleWrite("QR");
    EXPECT_EQ(VideoMemory[184 * kScreenWidth], 9); // the old bottom rows moved up
    EXPECT_TRUE(CellShows(1, 25, 'R', 9));
}

TEST_F(Console, ControlCharacters) {
    StartGraphics();
    SetTextAttr(15);
    GotoXY(1, 1);
    ConsoleWrite("\b"); // no move left of column 1
    EXPECT_EQ(WhereX(), 1);
    ConsoleWrite("ab\bc"); // c over b
    EXPECT_TRUE(CellShows(2, 1, 'c', 15));
    ConsoleWrite("\a"); // the bell draws nothing and does not move
    EXPECT_EQ(WhereX(), 3);
    EXPECT_TRUE(CellShows(3, 1, ' ', 15));
    // A line feed only moves down and a carriage return only moves to column 1, so a new line
    // needs both.
    ConsoleWrite("\n");
    EXPECT_EQ(WhereX(), 3);
    EXPECT_EQ(WhereY(), 2);
    ConsoleWrite("\r");
    EXPECT_EQ(WhereX(), 1);
}

TEST_F(Console, TextModeWritesPlainBytesToStandardOutput) {
    testing::internal::CaptureStdout();
    PlatformStartHeadlessForTest(1); // sees standard output as the capture file
    SetExitTrap(true);
    TextColor(12);
    ConsoleWrite("Hello ");
    ConsoleWriteNumber(42);
    ConsoleWriteLine();
    StartGraphics();
    ConsoleWrite("not on stdout");
    // Going back to text mode resets the attribute from 12 to 7 and sends writes to standard
    // output again.
    TextMode(LastMode());
    EXPECT_EQ(GetTextAttr(), 7);
    EXPECT_EQ(WhereX(), 1);
    ConsoleWrite("bye");
    ConsoleWriteLine();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Hello 42\r\nbye\r\n");
}

TEST_F(Console, ModeSetClearsTheScreenAndLoadsTheDefaultColours) {
    uint8_t dac[768];
    std::memset(dac, 0xFF, sizeof dac);
    BiosLoadDac(dac);
    BiosReadDac(dac);
    EXPECT_EQ(dac[0], 63); // the DAC keeps 6 bits
    // Fills the screen with a nonzero colour, so that the zeros below prove that the mode set
    // cleared it.
    std::memset(VideoMemory, 7, kScreenBytes);
    StartGraphics();
    EXPECT_EQ(BiosGetMode(), kModeGraphics);
    for (int i = 0; i < kScreenBytes; ++i) ASSERT_EQ(VideoMemory[i], 0);
    BiosReadDac(dac);
    struct Entry {
        int index;
        uint8_t r, g, b;
    };
    const Entry entries[] = {
        {0, 0, 0, 0},     {1, 0, 0, 42},    {6, 42, 21, 0},    {7, 42, 42, 42},
        {8, 21, 21, 21},  {15, 63, 63, 63}, {16, 0, 0, 0},     {23, 24, 24, 24},
        {31, 63, 63, 63}, {32, 0, 0, 63},   {36, 63, 0, 63},   {40, 63, 0, 0},
        {44, 63, 63, 0},  {48, 0, 63, 0},   {52, 0, 63, 63},   {55, 0, 16, 63},
        {56, 31, 31, 63}, {65, 63, 39, 31}, {80, 45, 45, 63},  {103, 45, 49, 63},
        {104, 0, 0, 28},  {113, 28, 7, 0},  {128, 14, 14, 28}, {152, 20, 20, 28},
        {176, 0, 0, 16},  {200, 8, 8, 16},  {224, 11, 11, 16}, {247, 11, 12, 16},
        {248, 0, 0, 0},   {255, 0, 0, 0},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(dac[e.index * 3], e.r) << e.index;
        EXPECT_EQ(dac[e.index * 3 + 1], e.g) << e.index;
        EXPECT_EQ(dac[e.index * 3 + 2], e.b) << e.index;
    }
    uint8_t rgb[768];
    DacToRgb8(rgb);
    // Six bits are widened to the full eight-bit range, so 63 becomes 255 and not 252: 42 * 255 /
    // 63 = 170 and 21 * 255 / 63 = 85.
    EXPECT_EQ(rgb[1 * 3 + 2], 170); // 42
    EXPECT_EQ(rgb[15 * 3], 255);    // 63
    EXPECT_EQ(rgb[8 * 3], 85);      // 21
    EXPECT_EQ(rgb[0], 0);
}
