// Faces and PNG: facetool export writes a face as an indexed PNG in a palette's colours, colour
// 0 transparent; facetool import makes a face from a PNG: an indexed PNG drawn in the palette
// keeps its indices, any other picture takes for each pixel the nearest colour of the palette
// (never colour 0), and pixels less than half opaque become colour 0.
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
