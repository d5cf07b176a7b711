// Faces and PNG: export of a face as an indexed PNG, import of a PNG as a face.
#include "facetool/face_png.h"

#include "facetool/face_files.h"
#include "facetool/palette_command.h"
#include "facetool/png_files.h"
#include "facetool/report.h"

namespace {

constexpr int kHalfOpaque = 128;

ToolPalette palette;
uint8_t colours[256][3];
ToolFace face;
PngPicture picture;

// The colour 1..count - 1 of the palette (as 8-bit colours) nearest to red, green, blue, the
// lowest such index on a tie; *exact tells whether it is the very colour.
uint8_t NearestColour(const ToolPalette* from, const uint8_t bytes[256][3], int red, int green,
                      int blue, bool* exact) {
    int best = 1;
    int bestDistance = 1 << 30;
    for (int i = 1; i < from->count; ++i) {
        int dr = bytes[i][0] - red;
        int dg = bytes[i][1] - green;
        int db = bytes[i][2] - blue;
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    *exact = bestDistance == 0;
    return uint8_t(best);
}

// Whether the PNG's own palette is this palette: each of its colours comes to the same DAC
// levels as the palette's colour of that index (so a PNG exported from this palette, or drawn
// in a palette converted from it, keeps its indices).
bool SamePalette() {
    if (picture.colourCount == 0) return false;
    for (int i = 0; i < picture.colourCount; ++i)
        for (int c = 0; c < 3; ++c)
            if (LevelFromByte(picture.colours[i][c]) != palette.level[i][c]) return false;
    return true;
}

void WarnAboutSize(const char* name) {
    if (face.width > kEditorSide || face.height > kEditorSide)
        ReportWarning(name, "is %d x %d, larger than the editor's %d x %d", face.width, face.height,
                      kEditorSide, kEditorSide);
    if (face.width > kShowWidth || face.height > kShowHeight)
        ReportWarning(name,
                      "is %d x %d, larger than %d x %d: in the show it passes the screen's edge",
                      face.width, face.height, kShowWidth, kShowHeight);
}

} // namespace

int RunExport(const ToolOptions* options) {
    int scale = options->scale ? options->scale : 1;
    if (!ReadPaletteOption(options, &palette)) return kExitFailed;
    if (!ReadFaceFile(options->input, &face)) return kExitFailed;
    PaletteBytes(&palette, colours);
    OutputFile out;
    if (!OutputBegin(&out, options->output, options->force)) return kExitFailed;
    if (!WriteIndexedPng(&out, face.width, face.height, scale, face.pixels, colours, true)) {
        OutputAbandon(&out);
        return kExitFailed;
    }
    return OutputFinish(&out) ? kExitOk : kExitFailed;
}

namespace {

// The last colour looked up, as most neighbouring pixels share their colour.
int cachedColour = -1;
uint8_t cachedIndex;
bool cachedExact;

// The picture's pixel at (x, y) as a face colour, and whether that colour is exact.
uint8_t FaceColourAt(int x, int y, const uint8_t map[256], const bool exactMap[256], bool* exact) {
    int p = y * picture.width + x;
    if (picture.indexed) {
        *exact = exactMap[picture.pixels[p]];
        return map[picture.pixels[p]];
    }
    const uint8_t* rgba = picture.pixels + 4 * p;
    *exact = true;
    if (rgba[3] < kHalfOpaque) return 0;
    int colour = (rgba[0] << 16) | (rgba[1] << 8) | rgba[2];
    if (colour != cachedColour) {
        cachedIndex = NearestColour(&palette, colours, rgba[0], rgba[1], rgba[2], &cachedExact);
        cachedColour = colour;
    }
    *exact = cachedExact;
    return cachedIndex;
}

// Each index of an indexed PNG's palette maps to one colour of the face.
void MapIndices(uint8_t map[256], bool exact[256]) {
    bool same = SamePalette();
    for (int i = 0; i < 256; ++i) {
        exact[i] = true;
        if (picture.alpha[i] < kHalfOpaque || i >= picture.colourCount)
            map[i] = 0;
        else if (same)
            map[i] = uint8_t(i);
        else
            map[i] = NearestColour(&palette, colours, picture.colours[i][0], picture.colours[i][1],
                                   picture.colours[i][2], &exact[i]);
    }
}

// Fills face from the picture, one face pixel from each scale x scale block; warns about pixels
// without an exact colour and blocks of more than one colour.
void MapPicture(const char* name, int scale) {
    uint8_t map[256];
    bool exactMap[256];
    if (picture.indexed) MapIndices(map, exactMap);
    int inexact = 0;
    int mixedBlocks = 0;
    for (int y = 0; y < face.height; ++y) {
        for (int x = 0; x < face.width; ++x) {
            bool exact = true;
            uint8_t colour = FaceColourAt(x * scale, y * scale, map, exactMap, &exact);
            face.pixels[y * face.width + x] = colour;
            if (!exact) ++inexact;
            bool mixed = false;
            for (int by = 0; by < scale && !mixed; ++by)
                for (int bx = 0; bx < scale && !mixed; ++bx)
                    mixed = FaceColourAt(x * scale + bx, y * scale + by, map, exactMap, &exact) !=
                            colour;
            if (mixed) ++mixedBlocks;
        }
    }
    if (inexact > 0)
        ReportWarning(name, "%d pixel%s no exact colour in the palette and take%s the nearest",
                      inexact, inexact == 1 ? " has" : "s have", inexact == 1 ? "s" : "");
    if (mixedBlocks > 0)
        ReportWarning(name,
                      "%d blocks of %d x %d pixels are not of one colour; each takes its "
                      "top-left pixel's",
                      mixedBlocks, scale, scale);
}

} // namespace

int RunImport(const ToolOptions* options) {
    const char* name = options->input;
    int scale = options->scale ? options->scale : 1;
    if (!ReadPaletteOption(options, &palette)) return kExitFailed;
    if (palette.count < 2) {
        ReportError(options->palette, "holds only colour 0, which is transparent in faces");
        return kExitFailed;
    }
    if (!ReadPng(name, kMaxFaceSide * scale, &picture)) return kExitFailed;
    int result = kExitFailed;
    if (!picture.pixels) {
        ReportError(name, "is %d x %d; a face is at most %d x %d", picture.width, picture.height,
                    kMaxFaceSide * scale, kMaxFaceSide * scale);
    } else if (picture.width % scale != 0 || picture.height % scale != 0) {
        ReportError(name, "is %d x %d, which is not made of whole %d x %d blocks (--scale %d)",
                    picture.width, picture.height, scale, scale, scale);
    } else {
        PaletteBytes(&palette, colours);
        cachedColour = -1;
        face.width = uint8_t(picture.width / scale);
        face.height = uint8_t(picture.height / scale);
        MapPicture(name, scale);
        WarnAboutSize(name);
        if (WriteFaceFile(options->output, &face, options->force)) result = kExitOk;
    }
    ReleasePng(&picture);
    return result;
}
