// Faces and PNG: export of a face as an indexed PNG, import of a PNG as a face.
#include "facetool/face_png.h"

#include <cstdio>

#include "facetool/face_files.h"
#include "facetool/palette_command.h"
#include "facetool/png_files.h"
#include "facetool/report.h"

namespace {

constexpr int kHalfOpaque = 128;

ToolPalette palette;
uint8_t colours[256][3]; // the palette as the show has it, as 8-bit colours
ToolFace face;
PngPicture picture;

// The colour 1..255 of the palette for an 8-bit colour: the lowest index whose levels are the
// colour's own, else the nearest as shown by RGB distance, the lowest index on a tie. Only the
// levels count, so a palette gives the same face in every format. *exact tells whether the
// colour is one of colours 1..255 at the palette file's own precision (its 8-bit values, or its
// levels); *zeroColour whether it is colour 0's and no other's.
uint8_t NearestColour(int red, int green, int blue, bool* exact, bool* zeroColour) {
    const int rgb[3] = {red, green, blue};
    uint8_t own[3];
    for (int c = 0; c < 3; ++c) own[c] = LevelFromByte(uint8_t(rgb[c]));
    auto matches = [&](int i) {
        for (int c = 0; c < 3; ++c)
            if ((palette.eightBit ? palette.own[i][c] : palette.level[i][c]) !=
                (palette.eightBit ? rgb[c] : own[c]))
                return false;
        return true;
    };
    int sameLevels = 0;
    int nearest = 1;
    int nearestDistance = 1 << 30;
    *exact = false;
    for (int i = 1; i < 256; ++i) {
        if (!*exact && matches(i)) *exact = true;
        const uint8_t* level = palette.level[i];
        if (!sameLevels && level[0] == own[0] && level[1] == own[1] && level[2] == own[2])
            sameLevels = i;
        int dr = colours[i][0] - red;
        int dg = colours[i][1] - green;
        int db = colours[i][2] - blue;
        int distance = dr * dr + dg * dg + db * db;
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    *zeroColour = !*exact && matches(0);
    return uint8_t(sameLevels ? sameLevels : nearest);
}

uint8_t NearestOther(int red, int green, int blue) {
    bool exact = false;
    bool zeroColour = false;
    return NearestColour(red, green, blue, &exact, &zeroColour);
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

// What became of a pixel, for the warnings.
enum PixelKind : uint8_t {
    kPlain,
    kOpaqueZero, // opaque, of index 0 in the palette: colour 0, or another with --opaque-zero
    kOutside,    // an index outside the PNG's palette
    kInexact,    // no colour of the palette is its colour
    kZeroColour, // its colour is colour 0's alone, which an opaque pixel cannot take
};

struct Mapping {
    uint8_t colour;
    PixelKind kind;
};

// How each index of an indexed PNG maps to a colour of the face.
void MapIndices(bool opaqueZero, Mapping map[256]) {
    bool same = SamePalette();
    for (int i = 0; i < 256; ++i) {
        const uint8_t* rgb = picture.colours[i];
        map[i] = {0, kPlain};
        if (i >= picture.colourCount) {
            // No colour at all: viewers show such a pixel black and opaque.
            map[i] = {uint8_t(opaqueZero ? NearestOther(0, 0, 0) : 0), kOutside};
        } else if (picture.alpha[i] < kHalfOpaque) {
            map[i] = {0, kPlain};
        } else if (same && i == 0) {
            map[i] = {uint8_t(opaqueZero ? NearestOther(rgb[0], rgb[1], rgb[2]) : 0), kOpaqueZero};
        } else if (same) {
            map[i] = {uint8_t(i), kPlain};
        } else {
            bool exact = false;
            bool zeroColour = false;
            map[i].colour = NearestColour(rgb[0], rgb[1], rgb[2], &exact, &zeroColour);
            map[i].kind = zeroColour ? kZeroColour : exact ? kPlain : kInexact;
        }
    }
}

// The last colour looked up, as most neighbouring pixels share their colour.
int cachedColour = -1;
Mapping cached;

// The picture's pixel at (x, y) as a face colour.
Mapping FaceColourAt(int x, int y, const Mapping map[256]) {
    int p = y * picture.width + x;
    if (picture.indexed) return map[picture.pixels[p]];
    const uint8_t* rgba = picture.pixels + 4 * p;
    if (rgba[3] < kHalfOpaque) return {0, kPlain};
    int colour = (rgba[0] << 16) | (rgba[1] << 8) | rgba[2];
    if (colour != cachedColour) {
        bool exact = false;
        bool zeroColour = false;
        cached.colour = NearestColour(rgba[0], rgba[1], rgba[2], &exact, &zeroColour);
        cached.kind = zeroColour ? kZeroColour : exact ? kPlain : kInexact;
        cachedColour = colour;
    }
    return cached;
}

// Fills face from the picture, one face pixel from each scale x scale block; each kind of pixel
// that is not plain is told once, with its count.
void MapPicture(const char* name, int scale, bool opaqueZero) {
    static Mapping map[256];
    if (picture.indexed) MapIndices(opaqueZero, map);
    long counts[kZeroColour + 1] = {};
    int largestOutside = 0;
    long mixedBlocks = 0;
    for (int y = 0; y < face.height; ++y) {
        for (int x = 0; x < face.width; ++x) {
            Mapping pixel = FaceColourAt(x * scale, y * scale, map);
            face.pixels[y * face.width + x] = pixel.colour;
            ++counts[pixel.kind];
            if (pixel.kind == kOutside) {
                int index = picture.pixels[y * scale * picture.width + x * scale];
                if (index > largestOutside) largestOutside = index;
            }
            bool mixed = false;
            for (int by = 0; by < scale && !mixed; ++by)
                for (int bx = 0; bx < scale && !mixed; ++bx)
                    mixed =
                        FaceColourAt(x * scale + bx, y * scale + by, map).colour != pixel.colour;
            if (mixed) ++mixedBlocks;
        }
    }
    const char* has = nullptr;  // "1 pixel has", "2 pixels have"
    const char* them = nullptr; // "it", "them"
    long n = counts[kOpaqueZero];
    has = n == 1 ? " has" : "s have";
    them = n == 1 ? "it" : "them";
    const uint8_t* zero = picture.colours[0];
    if (n > 0 && !opaqueZero)
        ReportWarning(name,
                      "%ld opaque pixel%s index 0, which in faces is colour 0, transparent; "
                      "--opaque-zero gives %s colour %d, the nearest other colour",
                      n, has, them, NearestOther(zero[0], zero[1], zero[2]));
    else if (n > 0)
        ReportNote(name,
                   "%ld opaque pixel%s index 0 and take%s colour %d, the nearest other colour", n,
                   has, n == 1 ? "s" : "", map[0].colour);
    n = counts[kOutside];
    has = n == 1 ? " has" : "s have";
    them = n == 1 ? "it" : "them";
    if (n > 0 && !opaqueZero)
        ReportWarning(name,
                      "%ld pixel%s an index outside the PNG's palette of %d colour%s (up to index "
                      "%d): %s colour 0, transparent; --opaque-zero makes %s black, as viewers "
                      "show %s",
                      n, has, picture.colourCount, Plural(picture.colourCount), largestOutside,
                      n == 1 ? "it becomes" : "they become", them, them);
    else if (n > 0)
        ReportWarning(name,
                      "%ld pixel%s an index outside the PNG's palette of %d colour%s (up to index "
                      "%d): taken as black, as viewers show %s: %s colour %d",
                      n, has, picture.colourCount, Plural(picture.colourCount), largestOutside,
                      them, n == 1 ? "it takes" : "they take", NearestOther(0, 0, 0));
    long inexact = counts[kInexact] + counts[kZeroColour];
    if (inexact > 0) {
        char zero[120] = "";
        if (counts[kZeroColour] > 0)
            std::snprintf(zero, sizeof(zero),
                          " (%ld of colour 0's colour, which is transparent in faces)",
                          counts[kZeroColour]);
        ReportWarning(name, "%ld pixel%s no exact colour in the palette and take%s the nearest%s",
                      inexact, inexact == 1 ? " has" : "s have", inexact == 1 ? "s" : "", zero);
    }
    if (mixedBlocks > 0)
        ReportWarning(name,
                      "%ld block%s of %d x %d pixels %s not of one colour; each takes its "
                      "top-left pixel's",
                      mixedBlocks, Plural(mixedBlocks), scale, scale,
                      mixedBlocks == 1 ? "is" : "are");
}

} // namespace

int RunExport(const ToolOptions* options) {
    int scale = options->scale ? options->scale : 1;
    OutputFile out;
    if (!OutputBegin(&out, options->output, options->force)) return kExitFailed;
    if (!ReadPaletteOption(options, &palette) || !ReadFaceFile(options->input, &face)) {
        OutputAbandon(&out);
        return kExitFailed;
    }
    PaletteBytes(&palette, colours);
    if (!WriteIndexedPng(&out, face.width, face.height, scale, face.pixels, colours, true)) {
        OutputAbandon(&out);
        return kExitFailed;
    }
    return OutputFinish(&out) ? kExitOk : kExitFailed;
}

int RunImport(const ToolOptions* options) {
    const char* name = options->input;
    int scale = options->scale ? options->scale : 1;
    OutputFile out;
    if (!OutputBegin(&out, options->output, options->force)) return kExitFailed;
    if (!ReadPaletteOption(options, &palette) || !ReadPng(name, kMaxFaceSide * scale, &picture)) {
        OutputAbandon(&out);
        return kExitFailed;
    }
    bool made = false;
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
        MapPicture(name, scale, options->opaqueZero);
        WarnAboutSize(name);
        (void)WriteFaceTo(&out, &face); // a failed write is told by OutputFinish
        made = true;
    }
    ReleasePng(&picture);
    if (!made) {
        OutputAbandon(&out);
        return kExitFailed;
    }
    return OutputFinish(&out) ? kExitOk : kExitFailed;
}
