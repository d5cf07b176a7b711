// Binary palettes, read from a file's bytes in memory: this system's palette file (.col, 768
// bytes of levels), Photoshop's colour table (.act, 768 bytes of 8-bit colours and perhaps a
// 4-byte trailer: a colour count and a transparent index, both big-endian), Microsoft's RIFF
// palette ("RIFF", a size, "PAL ", then chunks; the "data" chunk holds a version, a colour count
// and 4 bytes a colour: red, green, blue, flags) and a raw palette of 768 bytes without a
// header (.pal): 8-bit colours when a value passes 63, else levels, as a DOS program's; and a
// raw palette of any whole number of colours of 3 bytes (.raw, 64 of them in an emulator's NES
// palette), read the same way, black after its last colour.
//
// State: none. Operations: called by the palette formats' ReadPalette.
#pragma once

#include "facetool/palette_formats.h"

bool ReadLevelsPalette(const PaletteSource* source, ToolPalette* palette);
bool ReadColourTable(const PaletteSource* source, ToolPalette* palette);
bool ReadRiffPalette(const PaletteSource* source, ToolPalette* palette);
bool ReadRawPalette(const PaletteSource* source, ToolPalette* palette);
bool ReadRawColours(const PaletteSource* source, ToolPalette* palette);
