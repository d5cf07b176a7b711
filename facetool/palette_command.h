// Palette command: facetool palette IN -o OUT converts a palette between this system's palette
// file and the other formats, and the --palette option of export, import and sheet.
//
// State: none. Operations: RunPaletteCommand by main for "palette"; ReadPaletteOption by export,
// import and sheet before they touch their input.
#pragma once

#include "facetool/options.h"

// Returns facetool's exit code.
int RunPaletteCommand(const ToolOptions* options);

// Reads the --palette file in its named or extension's format; false (with a message) when it is
// missing, of no known format or unreadable. The commands that take --palette call it after they
// have begun their output, so that a refusal to replace the output comes first.
bool ReadPaletteOption(const ToolOptions* options, ToolPalette* palette);
