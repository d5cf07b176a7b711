// Icon: a face as a square PNG icon on a transparent ground.
#include "facetool/icon.h"

#include <cstring>

#include "facetool/face_files.h"
#include "facetool/palette_command.h"
#include "facetool/png_files.h"
#include "facetool/report.h"

namespace {

// Takes the output first, then loads palette and face, lays the enlarged face into one buffer of
// colour indices and writes that as a PNG. Once OutputBegin has succeeded, each way out goes
// through OutputAbandon or OutputFinish.
ToolPalette palette;
uint8_t colours[256][3];
ToolFace face;
uint8_t icon[kMaxIconSize * kMaxIconSize];

} // namespace

int RunIcon(const ToolOptions* options) {
    int size = options->size;
    OutputFile out;
    if (!OutputBegin(&out, options->output, options->force)) return kExitFailed;
    if (!ReadPaletteOption(options, &palette) || !ReadFaceFile(options->input, &face)) {
        OutputAbandon(&out);
        return kExitFailed;
    }
    int side = face.width > face.height ? face.width : face.height;
    if (side > size) {
        ReportError(options->input, "is %d x %d, larger than the icon's %d x %d", face.width,
                    face.height, size, size);
        OutputAbandon(&out);
        return kExitFailed;
    }
    // Side is at most size here, so the factor is at least 1. A 30 x 20 face at size 64 gets scale
    // 2, left 2 and top 12; an odd remainder puts the extra pixel right or below.
    int scale = size / side;
    int left = (size - face.width * scale) / 2;
    int top = (size - face.height * scale) / 2;
    std::memset(icon, 0, sizeof icon);
    for (int y = 0; y < face.height * scale; ++y)
        for (int x = 0; x < face.width * scale; ++x)
            icon[(top + y) * size + left + x] = face.pixels[(y / scale) * face.width + x / scale];
    PaletteBytes(&palette, colours);
    if (!WriteIndexedPng(&out, size, size, 1, icon, colours, true)) {
        OutputAbandon(&out);
        return kExitFailed;
    }
    return OutputFinish(&out) ? kExitOk : kExitFailed;
}
