// Palettes in PNG: a palette written as a picture of its colours, 16 x 16 swatches of 8 x 8
// pixels in an indexed PNG whose table is the palette, and a palette read back from a PNG.
//
// A palette is read from what the picture shows: a square PNG of 16 x 16 cells of one colour
// each (facetool's own layout, at any cell size from 2 pixels) gives the cells' colours, colour
// k from cell k (row by row), whether the PNG is indexed or RGB, so that a tool that reorders,
// shrinks or drops the PNG's table leaves the palette as it was drawn; a warning says what was
// done when the table is absent, shorter than 256 or in another order than the swatches. Any
// other indexed PNG gives its table.
//
// State: the picture being read or written. Operations: called by the palette formats'
// ReadPalette and WritePaletteTo.
#pragma once

#include "facetool/output_file.h"
#include "facetool/palette_formats.h"

bool ReadPngPalette(const char* fileName, ToolPalette* palette);

// Writes the palette's colours as given by its file (its 8-bit values, or its levels as shown)
// as 16 x 16 swatches.
bool WritePngPalette(OutputFile* out, const ToolPalette* palette);
