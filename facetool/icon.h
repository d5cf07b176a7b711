// Icon: facetool icon FACE --palette PAL -o OUT.png --size N draws a face as a square N x N
// indexed PNG, scaled by the largest whole factor that fits and centred on a transparent ground;
// the build draws the programs' menu icons with it from the example faces.
//
// State: the face and the icon's pixels. Operations: RunIcon, called by main for "icon".
#pragma once

#include "facetool/options.h"

constexpr int kMinIconSize = 16;
constexpr int kMaxIconSize = 512;

// Returns facetool's exit code.
int RunIcon(const ToolOptions* options);
