// Palette formats: this system's palette file (.col: 768 bytes of 6-bit DAC levels 0..63) and
// the palettes of other programs: GIMP (.gpl, RGB or RGBA), .pal (JASC's text, Microsoft's
// RIFF palette, or 768 raw bytes), Photoshop colour tables (.act: 768 bytes of 8-bit values,
// perhaps with a 4-byte count trailer), raw palettes of any whole number of 3-byte colours (.raw,
// as emulators ship them) and the palette of a PNG. The format is chosen
// by the file name's extension or named by the user; within .pal the file's own first bytes
// tell which kind it is (a raw palette, which has no header, by its size and values). A file
// whose first bytes are plainly another format's (a GIMP palette named .col) is refused with
// the format it is.
//
// 8-bit colours become DAC levels by rounding to the nearest level, (v * 63 + 127) / 255, only
// where levels are written (a .col) or shown; every other format keeps the colours as the file
// gave them: 8-bit values stay 8-bit, and levels become 8-bit colours as the window shows them,
// (level * 255 + 31) / 63. So a palette taken to any format and back comes out byte for byte
// the same, a .col through any format included.
//
// State: none beyond the caller's ToolPalette. Operations: ReadPalette and WritePaletteTo by the
// palette command, ReadPalette by export, import, sheet and icon for their --palette; the
// PaletteBegin, PaletteAdd and PaletteSettle steps by the readers of each format.
#pragma once

#include <cstdint>

#include "facetool/output_file.h"

enum PaletteFormat {
    kPaletteUnknown,
    kPaletteCol,
    kPaletteGpl,
    kPalettePal,
    kPaletteAct,
    kPalettePng,
    kPaletteRaw
};

struct ToolPalette {
    uint8_t level[256][3]; // red, green, blue of each colour, DAC levels 0..63, as the show has it
    uint8_t own[256][3];   // the colours as the file gives them: its 8-bit values, or its
                           // levels as shown when it holds levels; black after count
    bool eightBit;         // the file gives 8-bit colours (false: levels 0..63)
    int count;             // colours the file gave, 1..256; the rest are black
};

// A palette file's bytes, as its reader sees them.
struct PaletteSource {
    const char* fileName;
    const char* formatOption; // the option that names the format: --from or --palette-format
    uint8_t* bytes;           // the whole file, followed by a 0 byte; the text readers cut
                              // their lines in place
    long length;
};

// "col", "gpl", "pal", "act", "png", "raw" (any case); kPaletteUnknown for anything else.
PaletteFormat PaletteFormatNamed(const char* text);

// The format that the file name's extension names.
PaletteFormat PaletteFormatOfFile(const char* fileName);

const char* PaletteFormatName(PaletteFormat format);

uint8_t LevelFromByte(uint8_t value);
uint8_t ByteFromLevel(uint8_t level);

// Reads a palette in the given format. False (with a message naming the file, and the line or
// byte and what was expected there) when the file cannot be read or is not a palette of that
// format; warnings for what is read but not kept (levels above 63, more than 256 colours, bytes
// after the 768th), a note for what is normal but not plain to see (a short palette's black
// colours, the kind of .pal found). formatOption names the option that would give the format.
bool ReadPalette(const char* fileName, PaletteFormat format, const char* formatOption,
                 ToolPalette* palette);

// Writes all 256 colours in the given format, at the file's own precision but in a .col to an
// output already begun; false when a write failed (the caller abandons the output).
bool WritePaletteTo(OutputFile* out, PaletteFormat format, const ToolPalette* palette);

// The palette's 256 colours as 8-bit values, as they are shown.
void PaletteBytes(const ToolPalette* palette, uint8_t colours[256][3]);

// How many of the colours the file gave are not on the show's levels: each of them is rounded
// to the nearest level in a .col and on the screen.
int PaletteRounded(const ToolPalette* palette);

// The readers' steps: Begin empties the palette (every colour black); Add appends one colour,
// given as 8-bit values, or as levels when the palette was begun without eightBit; Settle checks
// the count (an error for none, a warning for more than 256, which are cut, a note for fewer,
// the rest being black).
void PaletteBegin(ToolPalette* palette, bool eightBit);
void PaletteAdd(ToolPalette* palette, int red, int green, int blue);
bool PaletteSettle(const char* fileName, ToolPalette* palette);

// Up to 40 bytes of text as a user can read them in a message: printable characters as they
// are, any other byte as <0xNN>, and "..." when the text is longer.
void QuoteBytes(const uint8_t* bytes, long length, char* out, int size);
