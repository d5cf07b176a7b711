// Text palettes: GIMP's (.gpl) and JASC's (.pal), read from a file's bytes in memory.
//
// Both take what the programs that write them write: a UTF-8 byte order mark, blanks at the
// ends of lines (after "GIMP Palette" too), and lines ended by LF, CR LF or CR. A GIMP palette
// whose header says "Channels: RGBA" gives four numbers a colour, the fourth (the alpha) left
// unused: colour 0 is the transparent one in faces. A refusal names the file, the line, what
// was expected there and what was found.
//
// State: none. Operations: called by the palette formats' ReadPalette.
#pragma once

#include "facetool/palette_formats.h"

bool ReadGimpPalette(const PaletteSource* source, ToolPalette* palette);
bool ReadJascPalette(const PaletteSource* source, ToolPalette* palette);
