// Console: the run time's CRT console: text cursor, text attribute, text output, line input and
// key reads. Before the switch to graphics and after the switch back, text goes to the process's
// standard output: in ANSI colours (and cursor moves) when that is a terminal, otherwise as plain
// bytes exactly as written, so a line end is CR LF as on the DOS console. With direct video writes
// off on the mode 13h screen, every character is drawn through the video BIOS as an 8 x 8 glyph in
// the attribute's colour, in the text window measured at start-up (80 x 25 cells: only
// columns 1..40 are visible, a row wraps after column 80, a line feed on row 25 scrolls the screen
// up 8 pixel rows and fills the freed rows with the attribute's colour). Control characters 7
// (bell), 8 (one cell left), 10 (one row down) and 13 (to column 1) act as on the PC.
//
// Ctrl-Break: once it has been raised, the next key read or console write empties the keyboard
// buffer, writes "^C" and a line end at the text cursor in the current colour and ends the
// program with exit code 255, without a report and without a change of video mode.
//
// Every write and read here is followed by the I/O check by the caller's contract: the console
// itself cannot fail on this host, so none of these operations returns an error.
#pragma once

#include <cstdint>
#include <string_view>

// Records the current text mode (LastMode) and text attribute and takes over Ctrl-Break.
// Called once, before any other console call (PlatformStartHeadlessForTest calls it too).
void ConsoleStartup();

// Direct video writes on (the start-up state) or off (text goes through the video BIOS).
void SetDirectVideo(bool on);

// Text cursor, 1-based cells within the text window.
void GotoXY(int column, int row);
int WhereX();
int WhereY();

// TextColor(n): keeps the attribute's background bits 4..6 and sets the foreground to n, with
// the blink bit when n is above 15. SetTextAttr stores the attribute whole; GetTextAttr reads it.
void TextColor(uint8_t colour);
void SetTextAttr(uint8_t attribute);
uint8_t GetTextAttr();

// Writes text at the text cursor (no line end), a signed number in decimal (at least one digit),
// and a line end (CR LF): the run time's Write(text), Write(number) and WriteLn.
// A Ctrl-Break is acted on at the end of each of these calls.
void ConsoleWrite(std::string_view text);
void ConsoleWriteNumber(int32_t value);
void ConsoleWriteLine();
// Text and a line end as one write statement (the run time's WriteLn(text)), so that a pending
// Ctrl-Break is acted on only after the line end.
void ConsoleWriteLn(std::string_view text);

// The console's text-mode switch (TP's TextMode): BiosSetMode(mode), clears the screen, puts the
// cursor in the top-left cell and the attribute back to the one recorded at start-up.
// LastMode() is the text mode recorded by ConsoleStartup.
void TextMode(uint8_t mode);
uint8_t LastMode();

// Key read: waits for one key; an extended key gives 0 and its scan code on the next read.
// KeyPressed only looks whether a key is waiting and leaves it; each call is a host's KeyTest
// turn, which a paced host counts as a frame.
uint8_t ReadKey();
bool KeyPressed();

// Console input (the standard input text file). A line is typed and edited on the text row
// where it is echoed: printable keys are stored and echoed (at most 126 characters), Backspace
// or Ctrl-S erase the last character, Esc or Ctrl-A the whole line, Ctrl-D brings back one
// character and Ctrl-F the rest of the previous line, Enter ends the line and echoes CR LF; other
// control keys and all extended keys are ignored.
//
// ConsoleReadLine: the rest of the current input line (a new line is typed when none is
// pending) into text, at most capacity - 1 characters and a terminating 0; the line end is
// taken. Returns the length.
int ConsoleReadLine(char* text, int capacity);

// Character access to the input line for number reads: ConsolePeekChar returns the next
// character of the pending line, typing a new line when none is pending; a line ends in
// 13 then 10. ConsoleTakeChar takes that character. ConsoleSkipLine drops the rest of the pending
// line up to and including its line end.
uint8_t ConsolePeekChar();
void ConsoleTakeChar();
void ConsoleSkipLine();
