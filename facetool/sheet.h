// Contact sheet: facetool sheet LIST --palette PAL -o OUT.png draws every face that a face list
// names, side by side with its name, in the palette's colours, read as the show reads the list
// (empty lines passed over, at most 201 faces, nothing after a Ctrl-Z). Transparent pixels show
// as a grey checkerboard so that a face's rectangle can be seen; a face the show could not load
// gets a red box and its error number, and when not one face loads there is no sheet.
//
// State: the list's entries and the picture being drawn. Operations: RunSheet, called by main.
#pragma once

#include "facetool/options.h"

constexpr int kDefaultSheetScale = 2;
constexpr int kMaxSheetScale = 4;

// Returns facetool's exit code.
int RunSheet(const ToolOptions* options);
