// Contact sheet: every face of a list with its name, as an RGB PNG.
#include "facetool/sheet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "facelib/facelist.h"
#include "facelib/faces.h"
#include "facetool/face_files.h"
#include "facetool/output_file.h"
#include "facetool/palette_command.h"
#include "facetool/png_files.h"
#include "facetool/report.h"
#include "platform/files.h"
#include "platform/font.h"

namespace {

constexpr int kGlyphSide = 8;
constexpr int kPadding = 6;
constexpr int kErrorTextLength = 9; // "error NNN"
constexpr int kRowLimit = 960;      // cells flow left to right up to this width
constexpr long kMaxSheetPixels = 32L * 1024 * 1024;
constexpr uint8_t kBlankGlyph = 0xFA; // a small centred dot in the PC font
constexpr uint8_t kBackground[3] = {40, 40, 48};
constexpr uint8_t kCheckDark[3] = {88, 88, 88};
constexpr uint8_t kCheckLight[3] = {120, 120, 120};
constexpr uint8_t kNameColour[3] = {235, 235, 235};
constexpr uint8_t kErrorColour[3] = {255, 90, 90};

struct SheetEntry {
    FaceListName name;
    int line;       // line of the list, from 1
    uint16_t error; // 0, or the error the show's loader would end with for this face
    int width;      // the face's size on the sheet (scaled), or the error box's
    int height;
    int x; // the cell's top-left corner
    int y;
};

SheetEntry entries[kMaxFaces];
int entryCount;
TextFile list;
ToolPalette palette;
uint8_t colours[256][3];
ToolFace face;
uint8_t* picture;
int pictureWidth;
int pictureHeight;

void Fill(int x, int y, int width, int height, const uint8_t rgb[3]) {
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            std::memcpy(picture + (size_t(row) * pictureWidth + column) * 3, rgb, 3);
}

void DrawGlyph(int x, int y, uint8_t character, const uint8_t rgb[3]) {
    const uint8_t* glyph = Font8x8 + character * kGlyphSide;
    for (int row = 0; row < kGlyphSide; ++row)
        for (int column = 0; column < kGlyphSide; ++column)
            if (glyph[row] & (0x80 >> column)) Fill(x + column, y + row, 1, 1, rgb);
}

// Draws text in the PC font; with showBlanks, a blank as a small dot, as names are shown.
void DrawText(int x, int y, const char* text, int length, const uint8_t rgb[3], bool showBlanks) {
    for (int i = 0; i < length; ++i) {
        uint8_t character = uint8_t(text[i]);
        if (showBlanks && character == ' ') character = kBlankGlyph;
        DrawGlyph(x + i * kGlyphSide, y, character, rgb);
    }
}

// The widest text line under the cell: the name, and "error NNN" under a face that failed.
int TextWidth(const SheetEntry* entry) {
    int width = entry->name.length * kGlyphSide;
    if (entry->error != 0 && width < kErrorTextLength * kGlyphSide)
        width = kErrorTextLength * kGlyphSide;
    return width;
}

// The list as the show reads it: names up to its end or a Ctrl-Z, empty lines passed over, at
// most as many faces as the show's table holds. False (with a message) when it cannot be read.
bool ReadList(const char* listName) {
    const char* fileName = EnterListFolder(listName);
    uint16_t result = fileName ? TextOpen(&list, fileName) : uint16_t(DosPathNotFound);
    if (result != 0) {
        ReportError(listName, "cannot be opened: %s", DosErrorText(result));
        return false;
    }
    entryCount = 0;
    int line = 0;
    while (entryCount < kMaxFaces) {
        bool atEnd = false;
        result = FaceListAtEnd(&list, &atEnd);
        if (result == 0 && atEnd) break;
        SheetEntry* entry = &entries[entryCount];
        if (result == 0) result = ReadFaceListName(&list, &entry->name);
        if (result != 0) {
            ReportError(listName, "cannot be read: %s", DosErrorText(result));
            (void)TextClose(&list); // only read: a failed close loses nothing
            return false;
        }
        entry->line = ++line;
        if (entry->name.length > 0) ++entryCount;
    }
    (void)TextClose(&list); // only read: a failed close loses nothing
    return true;
}

// Opens every face as the show does and sizes its cell; returns how many faces load.
int MeasureFaces(const char* listName, int scale) {
    int loaded = 0;
    for (int i = 0; i < entryCount; ++i) {
        SheetEntry* entry = &entries[i];
        entry->error = ReadFaceAsShow(entry->name.text, &face);
        char visible[kFaceNameLength * 6 + 1];
        VisibleText(entry->name.text, entry->name.length, visible, sizeof(visible));
        if (IsPngFile(entry->name.text))
            ReportWarning(listName,
                          "line %d: \"%s\" is a PNG picture, not a face file; the show reads its "
                          "bytes as a face; make a face of it with facetool import",
                          entry->line, visible);
        if (entry->error != 0) {
            ReportWarning(listName, "line %d: \"%s\": %s (error %u)", entry->line, visible,
                          DosErrorText(entry->error), entry->error);
            entry->width = 2 * kGlyphSide;
            entry->height = 2 * kGlyphSide;
        } else {
            ++loaded;
            entry->width = face.width * scale;
            entry->height = face.height * scale;
        }
    }
    return loaded;
}

// Places the cells in rows; sets the picture's size.
void LayOut() {
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    pictureWidth = 0;
    for (int i = 0; i < entryCount; ++i) {
        SheetEntry* entry = &entries[i];
        int cellWidth =
            (entry->width > TextWidth(entry) ? entry->width : TextWidth(entry)) + 2 * kPadding;
        int textLines = entry->error != 0 ? 2 : 1;
        int cellHeight = entry->height + textLines * (kGlyphSide + 2) + 2 * kPadding;
        if (x > 0 && x + cellWidth > kRowLimit) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        entry->x = x;
        entry->y = y;
        x += cellWidth;
        if (x > pictureWidth) pictureWidth = x;
        if (cellHeight > rowHeight) rowHeight = cellHeight;
    }
    pictureHeight = y + rowHeight;
}

void DrawFace(const SheetEntry* entry, int scale) {
    int left = entry->x + kPadding;
    int top = entry->y + kPadding;
    if (entry->error != 0 || ReadFaceAsShow(entry->name.text, &face) != 0) {
        Fill(left, top, entry->width, entry->height, kErrorColour);
        Fill(left + 2, top + 2, entry->width - 4, entry->height - 4, kBackground);
        char text[16];
        int length = std::snprintf(text, sizeof(text), "error %u", entry->error);
        DrawText(left, top + entry->height + kGlyphSide + 4, text, length, kErrorColour, false);
    } else {
        for (int y = 0; y < entry->height; ++y) {
            for (int x = 0; x < entry->width; ++x) {
                uint8_t pixel = face.pixels[(y / scale) * face.width + x / scale];
                const uint8_t* rgb = pixel != 0              ? colours[pixel]
                                     : ((x / 4 + y / 4) % 2) ? kCheckLight
                                                             : kCheckDark;
                Fill(left + x, top + y, 1, 1, rgb);
            }
        }
    }
    DrawText(left, top + entry->height + 2, entry->name.text, entry->name.length, kNameColour,
             true);
}

// Draws the sheet of the list into out; false (with a message) when there is none to draw.
bool DrawSheet(const ToolOptions* options, OutputFile* out, int scale) {
    if (!ReadList(options->input)) return false;
    if (entryCount == 0) {
        ReportError(options->input, "names no face: there is nothing to draw");
        return false;
    }
    PaletteBytes(&palette, colours);
    if (MeasureFaces(options->input, scale) == 0) {
        ReportError(options->input,
                    "not one of the %d face%s it names loads as the show loads it (see the "
                    "warnings): there is nothing to draw",
                    entryCount, Plural(entryCount));
        return false;
    }
    LayOut();
    if (long(pictureWidth) * pictureHeight > kMaxSheetPixels) {
        ReportError(options->input, "the sheet would be %d x %d pixels, too large; try --scale 1",
                    pictureWidth, pictureHeight);
        return false;
    }
    picture = static_cast<uint8_t*>(std::malloc(size_t(pictureWidth) * pictureHeight * 3));
    if (!picture) {
        ReportError(options->input, "out of memory for a %d x %d sheet", pictureWidth,
                    pictureHeight);
        return false;
    }
    Fill(0, 0, pictureWidth, pictureHeight, kBackground);
    for (int i = 0; i < entryCount; ++i) DrawFace(&entries[i], scale);
    bool written = WriteRgbPng(out, pictureWidth, pictureHeight, picture);
    std::free(picture);
    picture = nullptr;
    return written;
}

} // namespace

int RunSheet(const ToolOptions* options) {
    int scale = options->scale ? options->scale : kDefaultSheetScale;
    // The output is begun first: a refusal to replace it comes before anything else, and
    // reading the list makes the list's folder the current one.
    OutputFile out;
    if (!OutputBegin(&out, options->output, options->force)) return kExitFailed;
    if (!ReadPaletteOption(options, &palette) || !DrawSheet(options, &out, scale)) {
        OutputAbandon(&out);
        return kExitFailed;
    }
    return OutputFinish(&out) ? kExitOk : kExitFailed;
}
