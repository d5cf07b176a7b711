// Options: what the command line of facetool asked for, filled by main and read by the command
// it runs.
//
// State: one ToolOptions, owned by main. No operations.
#pragma once

#include "facetool/palette_formats.h"

constexpr int kMaxScale = 16;
constexpr int kMaxListNames = 1000;

struct ToolOptions {
    const char* input;                // the one file the command works on (list: its first name)
    const char* output;               // -o, --output
    const char* palette;              // --palette
    PaletteFormat paletteFormat;      // --palette-format (else the --palette file's extension)
    PaletteFormat from;               // --from (else the input's extension)
    PaletteFormat to;                 // --to (else the output's extension)
    int scale;                        // --scale, 0 when not given
    bool force;                       // --force: an existing output may be replaced
    bool opaqueZero;                  // import --opaque-zero: opaque pixels never colour 0
    int size;                         // --size of an icon, 0 when not given
    const char* names[kMaxListNames]; // list: the face file names, in order
    int nameCount;
};
