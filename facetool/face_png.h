// Faces and PNG: facetool export writes a face as an indexed PNG in a palette's colours, colour
// 0 transparent; facetool import makes a face from a PNG: an indexed PNG drawn in the palette
// keeps its indices (index 0 is colour 0, transparent in faces, unless --opaque-zero gives its
// opaque pixels the nearest other colour), any other picture takes for each pixel the nearest of
// colours 1..255 of the palette as the show has it, and pixels less than half opaque become
// colour 0. What a user would not see coming (opaque pixels made transparent, indices outside
// the PNG's palette, colours not in the palette at its own precision) is told once, with its
// count.
//
// State: the face and picture being converted. Operations: RunExport and RunImport, called by
// main for the two commands.
#pragma once

#include <cstdint>

#include "facetool/options.h"

// The largest faces that the editor edits and that stay on the show's screen.
constexpr int kEditorSide = 80;
constexpr int kShowWidth = 50;
constexpr int kShowHeight = 40;

// Both return facetool's exit code.
int RunExport(const ToolOptions* options);
int RunImport(const ToolOptions* options);
