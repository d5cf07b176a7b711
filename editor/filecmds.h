// File and size commands: Save, Load and Palette Load of the current slot and the editor's
// palette, and the width and height commands, each asking for one line at the bottom of the
// screen and clearing the prompt area afterwards. Called by the key pass, at most one per pass.
#pragma once

#include <cstdint>

void SaveFace();          // S or s: "Save:"
void LoadFace();          // L or l: "Load:"
void LoadEditorPalette(); // grave accent: "Palette Load:"
void SetImageWidth();     // X or x
void SetImageHeight();    // Y or y

// Writes the prompt at text cell (1, 24) and reads one console line into name (at most
// capacity - 1 characters, cut to 79 when handed to the file system).
void PromptFileName(const char* prompt, char* name, int capacity);

// Reads one whitespace-delimited token from the console input (reading further lines while
// only characters of code 32 or less come) and converts it; an invalid token ends the program
// with run-time error 106.
int32_t ReadConsoleNumber();

// The token rules on their own: an optional sign, then "$" and hexadecimal digits (a 32-bit
// two's-complement value) or decimal digits (magnitude at most 2,147,483,647). Only the first
// 32 characters of the token count. False for an invalid token.
bool ConvertNumberToken(const char* token, int length, int32_t* value);

// Pixel rows 182..199 across the screen to colour 0, column by column.
void ClearPromptArea();
