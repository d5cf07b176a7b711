// Palette formats: this system's palette file (.col: 768 bytes of 6-bit DAC levels 0..63) and
// the palettes of other programs: GIMP (.gpl), JASC (.pal), Photoshop colour tables (.act: 768
// bytes of 8-bit values, perhaps with a 4-byte count trailer) and the palette of an indexed PNG.
// A format is chosen by the file name's extension or named by the user, never guessed from the
// file's size or contents.
//
// 8-bit colours become DAC levels by rounding to the nearest level, (v * 63 + 127) / 255; levels
// become 8-bit colours as the window shows them, (level * 255 + 31) / 63, so a palette file
// converted to any other format and back comes out byte for byte the same.
//
// State: none beyond the caller's ToolPalette.
#pragma once

#include <cstdint>

enum PaletteFormat {
    kPaletteUnknown,
    kPaletteCol,
    kPaletteGpl,
    kPalettePal,
    kPaletteAct,
    kPalettePng
};

struct ToolPalette {
    uint8_t level[256][3]; // red, green, blue of each colour, DAC levels 0..63
    int count;             // colours the file gave, 1..256; the rest are black
};

// "col", "gpl", "pal", "act", "png" (any case); kPaletteUnknown for anything else.
PaletteFormat PaletteFormatNamed(const char* text);

// The format that the file name's extension names.
PaletteFormat PaletteFormatOfFile(const char* fileName);

const char* PaletteFormatName(PaletteFormat format);

uint8_t LevelFromByte(uint8_t value);
uint8_t ByteFromLevel(uint8_t level);

// Reads a palette in the given format. False (with a message naming the file) when the file
// cannot be read or is not a palette of that format; warnings for what is read but not kept
// (levels above 63, more or fewer than 256 colours, bytes after the 768th).
bool ReadPalette(const char* fileName, PaletteFormat format, ToolPalette* palette);

// Writes all 256 colours in the given format (an existing file only with force).
bool WritePalette(const char* fileName, PaletteFormat format, const ToolPalette* palette,
                  bool force);

// The palette's 256 colours as 8-bit values, as they are shown.
void PaletteBytes(const ToolPalette* palette, uint8_t colours[256][3]);
