// File and size commands: Save, Load and Palette Load of the current slot and the editor's
// palette, and the width and height commands, each asking for one line at the bottom of the
// screen and clearing the prompt area afterwards. Called by the key pass, at most one per pass.
// While a command waits for its line, the host's status line says what it asks and that Enter
// alone cancels (editor/status.h); a Save that worked says so there until the next key.
//
// A failure never ends the program: the command leaves the slot, the palette and the files as
// they were, and the cursor, the view and the pen colour too, and shows what went wrong on the
// prompt area (for example "Save failed: error 003, path not found"), which the next key that
// reaches the editor clears (a key the host's quit question takes does not).
//
// State: whether such a message is on the prompt area.
#pragma once

#include <cstdint>

void SaveFace();          // S or s: "Save:"
void LoadFace();          // L or l: "Load:"
void LoadEditorPalette(); // grave accent: "Palette Load:"
void SetImageWidth();     // X or x
void SetImageHeight();    // Y or y

// x.col of the current folder, loaded as Palette Load loads a palette (read whole, then put on
// the display); a missing, short or unreadable file leaves the colours as they are, silently.
// Once, after the editor's start-up has switched to the graphics mode and before the key loop.
void LoadStartPalette();

// Writes the prompt at text cell (1, 24) and reads one console line into name (at most
// capacity - 1 characters; Save, Load and Palette Load refuse a name over the file services'
// 79, with a message naming the limit).
void PromptFileName(const char* prompt, char* name, int capacity);

// Reads one blank-delimited token from the console's input line (typing one when none is
// pending) and converts it. Value: *value holds it. Invalid: its first 32 characters are in
// token (0-terminated; token holds at least 33 bytes). None: the line holds nothing but blanks
// (Enter alone), and its end is left pending. The rest of the line is the caller's to skip.
enum class NumberRead : uint8_t { Value, Invalid, None };
NumberRead ReadConsoleNumber(int32_t* value, char* token);

// The token rules on their own: an optional sign, then "$" and hexadecimal digits (a 32-bit
// two's-complement value) or decimal digits (magnitude at most 2,147,483,647). Only the first
// 32 characters of the token count. False for an invalid token.
bool ConvertNumberToken(const char* token, int length, int32_t* value);

// Pixel rows 182..199 across the screen to colour 0, column by column.
void ClearPromptArea();

// A message on the prompt area from text cell (1, 24), in the text colour; what does not fit
// the 40 visible columns of row 24 goes on from the last blank before them on row 25. It stays
// until ClearPromptMessage.
void ShowPromptMessage(const char* text);

// Clears the prompt area when a message is on it. Called after each key read, before the key is
// handled.
void ClearPromptMessage();

// The short meaning of a DOS error number ("path not found"), for the messages.
const char* DosErrorMeaning(uint16_t error);
