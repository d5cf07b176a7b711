// Palettes in PNG: the swatch picture written, and a palette read from swatches or a table.
#include "facetool/palette_png.h"

#include <cstring>

#include "facetool/png_files.h"
#include "facetool/report.h"

namespace {

constexpr int kCells = 16;       // swatches a row and a column
constexpr int kSwatchSide = 8;   // the pixels of a swatch facetool writes
constexpr int kLeastSide = 2;    // a smaller cell is a single pixel: no swatch to tell
constexpr int kSwatchRead = 64;  // the largest cell read (a picture of 1024 x 1024)
constexpr int kAddedColours = 1; // table colours a tool adds that no swatch shows

PngPicture picture;
uint8_t swatches[kCells * kSwatchSide * kCells * kSwatchSide];
uint8_t shown[256][3]; // the colours of the cells

// The colour of the picture's pixel at (x, y), as 8-bit red, green and blue.
const uint8_t* PixelColour(int x, int y) {
    int p = y * picture.width + x;
    if (!picture.indexed) return picture.pixels + 4 * p;
    static const uint8_t kBlack[3] = {0, 0, 0}; // an index past the table, as viewers show it
    int index = picture.pixels[p];
    return index < picture.colourCount ? picture.colours[index] : kBlack;
}

// Whether the picture is 16 x 16 cells of one colour each; their colours go to shown.
bool ReadSwatches() {
    if (!picture.pixels || picture.width != picture.height || picture.width % kCells != 0)
        return false;
    int side = picture.width / kCells;
    if (side < kLeastSide) return false;
    for (int cell = 0; cell < 256; ++cell) {
        int left = (cell % kCells) * side;
        int top = (cell / kCells) * side;
        const uint8_t* first = PixelColour(left, top);
        for (int y = top; y < top + side; ++y)
            for (int x = left; x < left + side; ++x)
                if (std::memcmp(PixelColour(x, y), first, 3) != 0) return false;
        std::memcpy(shown[cell], first, 3);
    }
    return true;
}

// Whether the table's colours are the swatches': a tool that rewrites the table keeps only the
// colours the picture shows (ImageMagick adds one, its background colour), while a face exported
// in a palette (whose pixels can look like swatches at a large scale) has a table of the whole
// palette, with colours that no pixel shows.
bool TableIsOfTheSwatches() {
    int unseen = 0;
    for (int i = 0; i < picture.colourCount; ++i) {
        bool shows = false;
        for (int cell = 0; cell < 256 && !shows; ++cell)
            shows = std::memcmp(picture.colours[i], shown[cell], 3) == 0;
        if (!shows) ++unseen;
    }
    return unseen <= kAddedColours;
}

// The table's entries that are not the colour of their swatch.
int EntriesAgainstSwatches() {
    int differ = 0;
    for (int i = 0; i < picture.colourCount; ++i)
        if (std::memcmp(picture.colours[i], shown[i], 3) != 0) ++differ;
    return differ;
}

void TellWhatWasRead(const char* fileName) {
    if (!picture.indexed) {
        ReportWarning(fileName,
                      "has no palette table (an RGB picture); its 256 colours are read from its "
                      "16 x 16 swatches");
        return;
    }
    int differ = EntriesAgainstSwatches();
    if (differ > 0)
        ReportWarning(fileName,
                      "its palette table is in another order than its swatches (%d of its %d "
                      "entries differ, as after a tool that sorts or shrinks the table); the 256 "
                      "colours are read from the 16 x 16 swatches, in their order",
                      differ, picture.colourCount);
    else if (picture.colourCount < 256)
        ReportWarning(fileName,
                      "its palette table holds %d colour%s; the 256 colours are read from its 16 "
                      "x 16 swatches",
                      picture.colourCount, Plural(picture.colourCount));
}

} // namespace

bool ReadPngPalette(const char* fileName, ToolPalette* palette) {
    if (!ReadPng(fileName, kCells * kSwatchRead, &picture)) return false;
    bool fromSwatches = ReadSwatches() && (!picture.indexed || TableIsOfTheSwatches());
    if (!fromSwatches && (!picture.indexed || picture.colourCount == 0)) {
        ReleasePng(&picture);
        ReportError(fileName,
                    "is not an indexed PNG and not a picture of 16 x 16 swatches: it has no "
                    "palette to take");
        return false;
    }
    PaletteBegin(palette, true);
    if (fromSwatches) {
        TellWhatWasRead(fileName);
        for (int i = 0; i < 256; ++i) PaletteAdd(palette, shown[i][0], shown[i][1], shown[i][2]);
    } else {
        for (int i = 0; i < picture.colourCount; ++i)
            PaletteAdd(palette, picture.colours[i][0], picture.colours[i][1],
                       picture.colours[i][2]);
    }
    ReleasePng(&picture);
    return PaletteSettle(fileName, palette);
}

bool WritePngPalette(OutputFile* out, const ToolPalette* palette) {
    constexpr int kSide = kCells * kSwatchSide;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            swatches[y * kSide + x] = uint8_t((y / kSwatchSide) * kCells + x / kSwatchSide);
    return WriteIndexedPng(out, kSide, kSide, 1, swatches, palette->own, false);
}
