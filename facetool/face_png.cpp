// Faces and PNG: export of a face as an indexed PNG, import of a PNG as a face.
#include "facetool/face_png.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "facetool/face_files.h"
#include "facetool/palette_command.h"
#include "facetool/png_files.h"
#include "facetool/report.h"

namespace {

constexpr int kHalfOpaque = 128;
constexpr int kLinearGamma = 100000; // gAMA 1.0
constexpr int kSrgbGamma = 45455;    // gAMA 1 / 2.2
constexpr int kGammaSlack = 1000;

ToolPalette palette;
uint8_t colours[256][3]; // the palette as the show has it, as 8-bit colours
ToolFace face;
PngPicture picture;

// What became of a pixel, for the warnings.
enum PixelKind : uint8_t {
    kPlain,
    kOpaqueZero, // opaque, of index 0 in the palette: colour 0, or another with --opaque-zero
    kOutside,    // an index outside the PNG's palette
    kInexact,    // no colour of the palette is its colour
    kZeroColour, // its colour is colour 0's alone, which an opaque pixel cannot take
    kRepeated,   // its colour is that of more than one of colours 1..255: it takes the first
};

struct Mapping {
    uint8_t colour;
    PixelKind kind;
};

// The first of colours 1..end - 1, other than skip, whose colour (three bytes of table) is rgb;
// 0 when none is.
int FirstWith(const uint8_t table[256][3], const uint8_t rgb[3], int skip, int end = 256) {
    for (int i = 1; i < end; ++i)
        if (i != skip && std::memcmp(table[i], rgb, 3) == 0) return i;
    return 0;
}

// The end of the colours that can repeat one another: the palette's own, without the run of one
// colour that fills its end (the black after a short palette's colours, in any format), which
// is no choice an artist made.
int repeatEnd = 256;

void FindRepeatEnd() {
    const uint8_t(*table)[3] = palette.eightBit ? palette.own : palette.level;
    repeatEnd = 256; // the run's first colour stays: it is the one that pixels take
    while (repeatEnd > 2 && std::memcmp(table[repeatEnd - 2], table[255], 3) == 0) --repeatEnd;
}

// The colour 1..255 of the palette for an 8-bit colour: the lowest index whose colour as the
// file gives it is the colour (for an 8-bit palette), else the lowest whose levels are the
// colour's own, else the nearest as shown by RGB distance, the lowest index on a tie. The colour
// is exact when it is one of colours 1..255 as the file gives it or as the show displays it
// (for a .col: when its levels are one of theirs), so that a picture exported in either and
// passed through any tool comes back without a warning. Of colour 0's colour alone it is
// kZeroColour; of a colour the palette repeats, kRepeated (its index may not be the drawing's).
Mapping ColourFor(int red, int green, int blue) {
    const uint8_t rgb[3] = {uint8_t(red), uint8_t(green), uint8_t(blue)};
    uint8_t level[3];
    for (int c = 0; c < 3; ++c) level[c] = LevelFromByte(rgb[c]);
    int own = palette.eightBit ? FirstWith(palette.own, rgb, 0) : 0;
    int sameLevels = FirstWith(palette.level, level, 0);
    bool exact = palette.eightBit ? own != 0 || FirstWith(colours, rgb, 0) != 0 : sameLevels != 0;
    int chosen = own ? own : sameLevels;
    if (!chosen) {
        int nearestDistance = 1 << 30;
        for (int i = 1; i < 256; ++i) {
            int dr = colours[i][0] - red;
            int dg = colours[i][1] - green;
            int db = colours[i][2] - blue;
            int distance = dr * dr + dg * dg + db * db;
            if (distance < nearestDistance) {
                chosen = i;
                nearestDistance = distance;
            }
        }
    }
    if (!exact) {
        bool zero = palette.eightBit ? std::memcmp(palette.own[0], rgb, 3) == 0 ||
                                           std::memcmp(colours[0], rgb, 3) == 0
                                     : std::memcmp(palette.level[0], level, 3) == 0;
        return {uint8_t(chosen), zero ? kZeroColour : kInexact};
    }
    bool repeated =
        chosen < repeatEnd && (own ? FirstWith(palette.own, palette.own[own], own, repeatEnd)
                                   : FirstWith(palette.level, level, chosen, repeatEnd)) != 0;
    return {uint8_t(chosen), repeated ? kRepeated : kPlain};
}

uint8_t NearestOther(int red, int green, int blue) {
    return ColourFor(red, green, blue).colour;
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
            map[i] = ColourFor(rgb[0], rgb[1], rgb[2]);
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
        cached = ColourFor(rgba[0], rgba[1], rgba[2]);
        cachedColour = colour;
    }
    return cached;
}

// Why a picture's colours may not be the palette's, when the picture says: a 16-bit picture in
// linear light or another colour space than sRGB, as GIMP exports one, whose values facetool
// takes as they are. "" when it says nothing of the kind.
void LikelyCause(char* hint, size_t size) {
    if (picture.bitDepth != 16 || picture.srgb) return;
    char profile[96] = "";
    for (int i = 0; picture.profileName[i] && i < int(sizeof(profile)) - 1; ++i)
        profile[i] = char(std::tolower(uint8_t(picture.profileName[i])));
    bool linear = picture.gamma == kLinearGamma || std::strstr(profile, "linear") != nullptr;
    bool otherGamma = picture.gamma != 0 && std::abs(picture.gamma - kSrgbGamma) > kGammaSlack;
    if (!linear && !otherGamma) return;
    char says[120];
    if (picture.profileName[0] && std::strstr(profile, "linear"))
        std::snprintf(says, sizeof(says), "its colour profile \"%.60s\"", picture.profileName);
    else
        std::snprintf(says, sizeof(says), "its gamma of %.5f", picture.gamma / 100000.0);
    std::snprintf(hint, size,
                  "; it is a 16-bit picture %s, as %s says, and facetool takes pixels as their "
                  "values: export it as 8-bit sRGB to keep the palette's colours",
                  linear ? "in linear light" : "not in sRGB", says);
}

// Fills face from the picture, one face pixel from each scale x scale block; each kind of pixel
// that is not plain is told once, with its count.
void MapPicture(const char* name, int scale, bool opaqueZero) {
    static Mapping map[256];
    if (picture.indexed) MapIndices(opaqueZero, map);
    long counts[kRepeated + 1] = {};
    int repeatedColour = 0; // the first pixel's of a repeated colour
    int largestOutside = 0;
    long mixedBlocks = 0;
    for (int y = 0; y < face.height; ++y) {
        for (int x = 0; x < face.width; ++x) {
            Mapping pixel = FaceColourAt(x * scale, y * scale, map);
            face.pixels[y * face.width + x] = pixel.colour;
            ++counts[pixel.kind];
            if (pixel.kind == kRepeated && !repeatedColour) repeatedColour = pixel.colour;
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
        char hint[400] = "";
        LikelyCause(hint, sizeof(hint));
        ReportWarning(name, "%ld pixel%s no exact colour in the palette and take%s the nearest%s%s",
                      inexact, inexact == 1 ? " has" : "s have", inexact == 1 ? "s" : "", zero,
                      hint);
    }
    n = counts[kRepeated];
    if (n > 0) {
        int again = palette.eightBit ? FirstWith(palette.own, palette.own[repeatedColour],
                                                 repeatedColour, repeatEnd)
                                     : FirstWith(palette.level, palette.level[repeatedColour],
                                                 repeatedColour, repeatEnd);
        // Said, not warned: the face looks the same whichever index a pixel takes.
        ReportNote(name,
                   "%ld pixel%s a colour that the palette holds more than once (colour %d is "
                   "also colour %d) and take%s the lowest index, as the picture does not say "
                   "which it was (a PNG indexed in this palette keeps its indices)",
                   n, n == 1 ? " has" : "s have", repeatedColour, again, n == 1 ? "s" : "");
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
    // The palette's colours as its file gives them, so that a palette of 8-bit colours comes
    // back from any tool as it went.
    if (!WriteIndexedPng(&out, face.width, face.height, scale, face.pixels, palette.own, true)) {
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
        FindRepeatEnd();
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
