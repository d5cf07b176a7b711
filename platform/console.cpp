// Console: the run time's CRT console over the video BIOS model and standard output.
#include "platform/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/model.h"
#include "platform/rescue.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace {

// The text window measured at start-up; the switch to graphics does not change it.
constexpr int kWindowColumns = 80;
constexpr int kWindowRows = 25;
constexpr int kLineCapacity = 126; // printable characters of one typed line

int CursorX = 1;
int CursorY = 1;
uint8_t TextAttr = 7;
uint8_t StartAttr = 7;
uint8_t StartMode = kModeText;
bool DirectVideo = true;

// Standard output in the text mode: ANSI colours only when it is a terminal.
bool OutputIsTerminal;
int EmittedAttr = -1; // the attribute the terminal was last set to, -1 for its default

// An extended key's scan code, returned by the next ReadKey.
uint8_t PendingScanCode;

// The typed input line (ending in 13, 10 once Enter was pressed), the read position in it, and
// the previous line for Ctrl-D and Ctrl-F.
uint8_t Line[kLineCapacity + 2];
int LineLength;
int LinePosition;
uint8_t PreviousLine[kLineCapacity];
int PreviousLength;
bool TypingLine; // the line input runs: the program waits for a typed line

// CGA colour order (blue, green, cyan, red, ...) to ANSI order (red, green, yellow, blue, ...).
const uint8_t kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void SetTerminalColour() {
    if (!OutputIsTerminal || EmittedAttr == TextAttr) return;
    EmittedAttr = TextAttr;
    int foreground = TextAttr & 15;
    int background = (TextAttr >> 4) & 7;
    std::printf("\x1b[0;%d;%d%sm",
                foreground >= 8 ? 90 + kAnsiColour[foreground - 8] : 30 + kAnsiColour[foreground],
                40 + kAnsiColour[background], (TextAttr & 0x80) ? ";5" : "");
}

// Video BIOS function 09h in mode 13h: the glyph in the attribute's colour, its background
// pixels 0. Cells right of column 40 lie beyond the 320-pixel row and are not drawn.
void DrawGlyph(uint8_t character, int column, int row) {
    if (column < 1 || column > kScreenWidth / 8 || row < 1 || row > kScreenHeight / 8) return;
    uint8_t* cell = VideoMemory + (row - 1) * 8 * kScreenWidth + (column - 1) * 8;
    const uint8_t* glyph = Font8x8 + character * 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            cell[y * kScreenWidth + x] = (glyph[y] & (0x80 >> x)) ? TextAttr : 0;
}

// Video BIOS function 06h over the whole screen: up 8 pixel rows, the freed rows filled with
// the colour equal to the text attribute.
void ScrollUp() {
    std::memmove(VideoMemory, VideoMemory + 8 * kScreenWidth, (kScreenHeight - 8) * kScreenWidth);
    std::memset(VideoMemory + (kScreenHeight - 8) * kScreenWidth, TextAttr, 8 * kScreenWidth);
}

void LineFeed() {
    if (CursorY < kWindowRows)
        ++CursorY;
    else if (GraphicsModeActive())
        ScrollUp();
}

void PutCharacter(uint8_t character) {
    bool graphics = GraphicsModeActive();
    if (!graphics) {
        SetTerminalColour();
        std::fputc(character, stdout);
    }
    switch (character) {
    case 7:
        break; // FIDELITY 21: the bell: no sound on this host
    case 8:
        if (CursorX > 1) --CursorX;
        break;
    case 10:
        LineFeed();
        break;
    case 13:
        CursorX = 1;
        break;
    default:
        if (graphics) DrawGlyph(character, CursorX, CursorY);
        if (++CursorX > kWindowColumns) {
            CursorX = 1;
            LineFeed();
        }
    }
}

void FlushOutput() {
    if (!GraphicsModeActive()) std::fflush(stdout);
}

} // namespace

// Ctrl-Break, acted on by key reads and console writes (and file calls that wait).
void ConsoleCheckBreak() {
    TakeInterruptSignal();
    if (!CtrlBreakPending()) return;
    KeyboardClear();
    ClearCtrlBreak();
    PutCharacter('^');
    PutCharacter('C');
    PutCharacter(13);
    PutCharacter(10);
    FlushOutput();
    // FIDELITY 31: the files the program handed to the rescue (its unsaved work) are written
    // before the end.
    bool rescued = RescueWriteAll();
    Halt(rescued ? 255 : kExitWorkLost);
}

// FIDELITY 54: a lost display ends the program as the window's close button does.
void HostLost() {
    RaiseCtrlBreak();
    ConsoleCheckBreak();
    Halt(255); // not reached: the break is pending
}

namespace {

void PutBytes(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) PutCharacter(uint8_t(text[i]));
}

void WriteBytes(const char* text, size_t length) {
    HostGiveTurn(HostTurn::Console);
    PutBytes(text, length);
    FlushOutput();
    ConsoleCheckBreak();
}

void EchoCharacter(uint8_t character) {
    Line[LineLength++] = character;
    char text = char(character);
    WriteBytes(&text, 1);
}

// Erases the last typed character on screen. FIDELITY 20: on the graphics screen a line that
// wrapped is erased back across the row end, so that the cursor follows the echo (the DOS
// console stopped at the window's left edge and erased the wrong cell); standard output gets BS,
// blank, BS.
void EraseCharacter() {
    --LineLength;
    if (!GraphicsModeActive()) {
        WriteBytes("\b \b", 3);
        return;
    }
    if (CursorX > 1) {
        --CursorX;
    } else if (CursorY > 1) {
        CursorX = kWindowColumns;
        --CursorY;
    }
    int column = CursorX, row = CursorY;
    WriteBytes(" ", 1);
    CursorX = column;
    CursorY = row;
}

// Types one line with the console's editing keys; ends when Enter is pressed.
void TypeLine() {
    LineLength = 0;
    LinePosition = 0;
    TypingLine = true;
    for (;;) {
        uint8_t key = ReadKey();
        if (key == 0) {
            ReadKey(); // an extended key: its scan code, ignored
            continue;
        }
        switch (key) {
        case 8:  // Backspace
        case 19: // Ctrl-S
            if (LineLength > 0) EraseCharacter();
            break;
        case 27: // Esc
        case 1:  // Ctrl-A
            while (LineLength > 0) EraseCharacter();
            break;
        case 4: // Ctrl-D
            if (LineLength < PreviousLength) EchoCharacter(PreviousLine[LineLength]);
            break;
        case 6: // Ctrl-F
            while (LineLength < PreviousLength) EchoCharacter(PreviousLine[LineLength]);
            break;
        case 13: // Enter
            std::memcpy(PreviousLine, Line, LineLength);
            PreviousLength = LineLength;
            Line[LineLength++] = 13;
            Line[LineLength++] = 10;
            TypingLine = false;
            WriteBytes("\r\n", 2);
            return;
        default:
            if (key >= 32 && LineLength < kLineCapacity) EchoCharacter(key);
        }
    }
}

bool LinePending() {
    return LinePosition < LineLength;
}

} // namespace

void ConsoleStartup() {
    StartMode = BiosGetMode();
    StartAttr = TextAttr = 7;
    CursorX = CursorY = 1;
    DirectVideo = true;
    OutputIsTerminal = isatty(1);
    EmittedAttr = -1;
    PendingScanCode = 0;
    LineLength = LinePosition = PreviousLength = 0;
    TypingLine = false;
    PlatformForgetLineAsk();
    CatchInterruptSignal();
}

// FIDELITY 19: the setting is kept but never read: console text is drawn on the graphics screen
// whatever it says (both programs turn direct video writes off before they write there).
void SetDirectVideo(bool on) {
    DirectVideo = on;
}

void GotoXY(int column, int row) {
    if (column < 1 || column > kWindowColumns || row < 1 || row > kWindowRows) return;
    CursorX = column;
    CursorY = row;
    if (!GraphicsModeActive() && OutputIsTerminal) std::printf("\x1b[%d;%dH", row, column);
}

int WhereX() {
    return CursorX;
}
int WhereY() {
    return CursorY;
}

void TextColor(uint8_t colour) {
    TextAttr = uint8_t((TextAttr & 0x70) | (colour & 0x0F) | (colour > 15 ? 0x80 : 0));
}

void SetTextAttr(uint8_t attribute) {
    TextAttr = attribute;
}
uint8_t GetTextAttr() {
    return TextAttr;
}

void ConsoleWrite(std::string_view text) {
    WriteBytes(text.data(), text.size());
}

void ConsoleWriteNumber(int32_t value) {
    char digits[16];
    int length = std::snprintf(digits, sizeof digits, "%d", int(value));
    WriteBytes(digits, size_t(length));
}

void ConsoleWriteLine() {
    WriteBytes("\r\n", 2);
}

void ConsoleWriteLn(std::string_view text) {
    HostGiveTurn(HostTurn::Console);
    PutBytes(text.data(), text.size());
    PutBytes("\r\n", 2);
    FlushOutput();
    ConsoleCheckBreak();
}

void TextMode(uint8_t mode) {
    BiosSetMode(mode);
    TextAttr = StartAttr;
    CursorX = CursorY = 1;
    if (OutputIsTerminal) {
        // FIDELITY 38: the mode switch cleared the DOS screen; on a terminal, whose text is the
        // user's own, the clear becomes a line break, so the sign-off follows what was there.
        std::printf("\x1b[0m\r\n");
        EmittedAttr = -1;
        std::fflush(stdout);
    }
}

uint8_t LastMode() {
    return StartMode;
}

uint8_t ReadKey() {
    ConsoleCheckBreak();
    if (PendingScanCode != 0) {
        uint8_t scanCode = PendingScanCode;
        PendingScanCode = 0;
        return scanCode;
    }
    uint16_t key = BiosReadKey();
    ConsoleCheckBreak();
    uint8_t character = uint8_t(key & 0xFF);
    if (character == 0) PendingScanCode = uint8_t(key >> 8);
    return character;
}

bool KeyPressed() {
    return PendingScanCode != 0 || BiosKeyWaiting();
}

int ConsoleReadLine(char* text, int capacity) {
    if (!LinePending()) TypeLine();
    int length = 0;
    while (LinePending() && Line[LinePosition] != 13) {
        uint8_t character = Line[LinePosition++];
        if (length < capacity - 1) text[length++] = char(character);
    }
    if (capacity > 0) text[length] = 0;
    LinePosition = LineLength; // the line end is taken
    PlatformForgetLineAsk();
    return length;
}

uint8_t ConsolePeekChar() {
    if (!LinePending()) TypeLine();
    return Line[LinePosition];
}

void ConsoleTakeChar() {
    if (LinePending()) ++LinePosition;
}

// As the run time's ReadLn: with nothing pending, a new line is typed and dropped.
void ConsoleSkipLine() {
    if (!LinePending()) TypeLine();
    LinePosition = LineLength;
    PlatformForgetLineAsk();
}

bool ConsoleReadingLine() {
    return TypingLine;
}

void ConsoleDrawReport(const char* text) {
    for (const char* c = text; *c; ++c) PutCharacter(uint8_t(*c));
}

void ConsoleFinish() {
    if (OutputIsTerminal && EmittedAttr != -1) std::printf("\x1b[0m");
    std::fflush(stdout);
}
