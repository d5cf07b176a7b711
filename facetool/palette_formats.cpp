// Palette formats: reading and writing .col, .gpl, JASC .pal, .act and an indexed PNG's palette.
#include "facetool/palette_formats.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "facetool/output_file.h"
#include "facetool/png_files.h"
#include "facetool/report.h"

namespace {

constexpr int kPaletteBytes = 768;
constexpr int kActTrailerBytes = 4;
constexpr long kMaxTextPaletteBytes = 1 << 20;
constexpr int kSwatchSide = 8; // a PNG palette is written as 16 x 16 swatches of 8 x 8 pixels

struct FormatName {
    const char* name;
    PaletteFormat format;
};
constexpr FormatName kFormatNames[] = {
    {"col", kPaletteCol}, {"gpl", kPaletteGpl}, {"pal", kPalettePal},
    {"act", kPaletteAct}, {"png", kPalettePng},
};

uint8_t fileBytes[kMaxTextPaletteBytes + 1];
PngPicture pngPicture;
uint8_t swatches[16 * kSwatchSide * 16 * kSwatchSide];

// Reads the whole file into fileBytes (0-terminated); -1 (with a message) when it cannot.
long ReadWholeFile(const char* fileName) {
    FILE* file = std::fopen(fileName, "rb");
    if (!file) {
        ReportError(fileName, "cannot be opened: %s", std::strerror(errno));
        return -1;
    }
    size_t length = std::fread(fileBytes, 1, sizeof(fileBytes), file);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        ReportError(fileName, "cannot be read");
        return -1;
    }
    if (long(length) > kMaxTextPaletteBytes) {
        ReportError(fileName, "is too large for a palette (over %ld bytes)", kMaxTextPaletteBytes);
        return -1;
    }
    fileBytes[length] = 0;
    return long(length);
}

void ClearPalette(ToolPalette* palette) {
    std::memset(palette->level, 0, sizeof(palette->level));
    palette->count = 0;
}

void AddColour(ToolPalette* palette, int red, int green, int blue) {
    if (palette->count < 256) {
        palette->level[palette->count][0] = LevelFromByte(uint8_t(red));
        palette->level[palette->count][1] = LevelFromByte(uint8_t(green));
        palette->level[palette->count][2] = LevelFromByte(uint8_t(blue));
    }
    ++palette->count;
}

// Warns about a count other than 256 and brings it into 1..256; false when no colour at all.
bool SettleCount(const char* fileName, ToolPalette* palette) {
    if (palette->count == 0) {
        ReportError(fileName, "holds no colours");
        return false;
    }
    if (palette->count > 256) {
        ReportWarning(fileName, "holds %d colours; only the first 256 are used", palette->count);
        palette->count = 256;
    } else if (palette->count < 256) {
        ReportWarning(fileName, "holds %d colours; colours %d to 255 are black", palette->count,
                      palette->count);
    }
    return true;
}

bool ReadCol(const char* fileName, ToolPalette* palette) {
    long length = ReadWholeFile(fileName);
    if (length < 0) return false;
    if (length < kPaletteBytes) {
        ReportError(fileName,
                    "is %ld bytes long; a palette file holds 768 (the show and the editor stop "
                    "with error 100)",
                    length);
        return false;
    }
    if (length > kPaletteBytes)
        ReportWarning(fileName, "is %ld bytes long; only its first 768 are read", length);
    int above = 0;
    int first = -1;
    for (int i = 0; i < kPaletteBytes; ++i) {
        if (fileBytes[i] > 63) {
            if (first < 0) first = i;
            ++above;
        }
    }
    if (above > 0) {
        static const char* const kComponents[] = {"red", "green", "blue"};
        // The VGA's DAC keeps the low 6 bits of what it is given, so that is what the programs
        // show; the conversion keeps the colours as they are seen.
        ReportWarning(fileName,
                      "%d values above 63 (the first: %s of colour %d is %d); the VGA shows only "
                      "their low 6 bits, and so does this conversion",
                      above, kComponents[first % 3], first / 3, fileBytes[first]);
    }
    for (int i = 0; i < kPaletteBytes; ++i) palette->level[i / 3][i % 3] = fileBytes[i] & 63;
    palette->count = 256;
    return true;
}

bool ReadAct(const char* fileName, ToolPalette* palette) {
    long length = ReadWholeFile(fileName);
    if (length < 0) return false;
    if (length != kPaletteBytes && length != kPaletteBytes + kActTrailerBytes) {
        ReportError(fileName, "is %ld bytes long; a colour table (.act) holds 768 or 772", length);
        return false;
    }
    ClearPalette(palette);
    int count = 256;
    if (length == kPaletteBytes + kActTrailerBytes) {
        int given = fileBytes[kPaletteBytes] * 256 + fileBytes[kPaletteBytes + 1];
        if (given >= 1 && given <= 256) count = given;
    }
    for (int i = 0; i < count; ++i)
        AddColour(palette, fileBytes[3 * i], fileBytes[3 * i + 1], fileBytes[3 * i + 2]);
    return SettleCount(fileName, palette);
}

// The next line of fileBytes from *position, without its line end (LF or CR LF), in place.
char* NextLine(long length, long* position, int* lineNumber) {
    if (*position >= length) return nullptr;
    char* line = reinterpret_cast<char*>(fileBytes + *position);
    long end = *position;
    while (end < length && fileBytes[end] != '\n') ++end;
    fileBytes[end] = 0;
    if (end > *position && fileBytes[end - 1] == '\r') fileBytes[end - 1] = 0;
    *position = end + 1;
    ++*lineNumber;
    return line;
}

const char* SkipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

// Three numbers 0..255 at the start of text; false when they are not there.
bool ParseColour(const char* text, int rgb[3]) {
    for (int i = 0; i < 3; ++i) {
        text = SkipBlanks(text);
        if (*text < '0' || *text > '9') return false;
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        if (value > 255 || (*end != 0 && *end != ' ' && *end != '\t')) return false;
        rgb[i] = int(value);
        text = end;
    }
    return true;
}

bool ReadGpl(const char* fileName, ToolPalette* palette) {
    long length = ReadWholeFile(fileName);
    if (length < 0) return false;
    long position = 0;
    int lineNumber = 0;
    char* line = NextLine(length, &position, &lineNumber);
    if (!line || std::strcmp(line, "GIMP Palette") != 0) {
        ReportError(fileName, "is not a GIMP palette (its first line is not \"GIMP Palette\")");
        return false;
    }
    ClearPalette(palette);
    while ((line = NextLine(length, &position, &lineNumber)) != nullptr) {
        const char* text = SkipBlanks(line);
        if (*text == 0 || *text == '#' || std::strncmp(text, "Name:", 5) == 0 ||
            std::strncmp(text, "Columns:", 8) == 0)
            continue;
        int rgb[3];
        if (!ParseColour(text, rgb)) {
            ReportError(fileName, "line %d: expected red, green and blue from 0 to 255",
                        lineNumber);
            return false;
        }
        AddColour(palette, rgb[0], rgb[1], rgb[2]);
    }
    return SettleCount(fileName, palette);
}

bool ReadJasc(const char* fileName, ToolPalette* palette) {
    long length = ReadWholeFile(fileName);
    if (length < 0) return false;
    long position = 0;
    int lineNumber = 0;
    char* line = NextLine(length, &position, &lineNumber);
    if (!line || std::strcmp(line, "JASC-PAL") != 0) {
        ReportError(fileName, "is not a JASC palette (its first line is not \"JASC-PAL\")");
        return false;
    }
    line = NextLine(length, &position, &lineNumber); // the version, "0100"
    line = line ? NextLine(length, &position, &lineNumber) : nullptr;
    char* end = nullptr;
    long count = line ? std::strtol(line, &end, 10) : 0;
    if (!line || end == line || count < 1) {
        ReportError(fileName, "line 3: expected the number of colours");
        return false;
    }
    ClearPalette(palette);
    for (long i = 0; i < count; ++i) {
        line = NextLine(length, &position, &lineNumber);
        int rgb[3];
        if (!line || !ParseColour(line, rgb)) {
            ReportError(fileName, "line %d: expected red, green and blue from 0 to 255",
                        lineNumber + (line ? 0 : 1));
            return false;
        }
        AddColour(palette, rgb[0], rgb[1], rgb[2]);
    }
    return SettleCount(fileName, palette);
}

bool ReadPngPalette(const char* fileName, ToolPalette* palette) {
    if (!ReadPng(fileName, 0, &pngPicture)) return false;
    if (!pngPicture.indexed || pngPicture.colourCount == 0) {
        ReportError(fileName, "is not an indexed PNG: it has no palette to take");
        return false;
    }
    ClearPalette(palette);
    for (int i = 0; i < pngPicture.colourCount; ++i)
        AddColour(palette, pngPicture.colours[i][0], pngPicture.colours[i][1],
                  pngPicture.colours[i][2]);
    return SettleCount(fileName, palette);
}

// The file name without its folder and extension, for a GIMP palette's Name line.
void BaseName(const char* fileName, char* name, size_t size) {
    const char* start = std::strrchr(fileName, '/');
    start = start ? start + 1 : fileName;
    std::snprintf(name, size, "%.*s", int(size - 1), start);
    char* dot = std::strrchr(name, '.');
    if (dot && dot != name) *dot = 0;
}

bool WriteBody(OutputFile* out, PaletteFormat format, const ToolPalette* palette) {
    uint8_t colours[256][3];
    PaletteBytes(palette, colours);
    switch (format) {
    case kPaletteCol:
        return OutputWrite(out, palette->level, kPaletteBytes);
    case kPaletteAct:
        return OutputWrite(out, colours, kPaletteBytes);
    case kPaletteGpl: {
        char name[256];
        BaseName(out->name, name, sizeof(name));
        OutputPrint(out, "GIMP Palette\nName: %s\nColumns: 16\n#\n", name);
        for (int i = 0; i < 256; ++i)
            OutputPrint(out, "%3d %3d %3d\tIndex %d\n", colours[i][0], colours[i][1], colours[i][2],
                        i);
        return !out->failed;
    }
    case kPalettePal:
        OutputPrint(out, "JASC-PAL\r\n0100\r\n256\r\n");
        for (int i = 0; i < 256; ++i)
            OutputPrint(out, "%d %d %d\r\n", colours[i][0], colours[i][1], colours[i][2]);
        return !out->failed;
    case kPalettePng:
        for (int y = 0; y < 16 * kSwatchSide; ++y)
            for (int x = 0; x < 16 * kSwatchSide; ++x)
                swatches[y * 16 * kSwatchSide + x] =
                    uint8_t((y / kSwatchSide) * 16 + x / kSwatchSide);
        return WriteIndexedPng(out, 16 * kSwatchSide, 16 * kSwatchSide, 1, swatches, colours,
                               false);
    case kPaletteUnknown:
        break;
    }
    return false;
}

} // namespace

PaletteFormat PaletteFormatNamed(const char* text) {
    for (const FormatName& entry : kFormatNames)
        if (strcasecmp(text, entry.name) == 0) return entry.format;
    return kPaletteUnknown;
}

PaletteFormat PaletteFormatOfFile(const char* fileName) {
    const char* slash = std::strrchr(fileName, '/');
    const char* dot = std::strrchr(fileName, '.');
    if (!dot || (slash && dot < slash)) return kPaletteUnknown;
    return PaletteFormatNamed(dot + 1);
}

const char* PaletteFormatName(PaletteFormat format) {
    for (const FormatName& entry : kFormatNames)
        if (entry.format == format) return entry.name;
    return "unknown";
}

uint8_t LevelFromByte(uint8_t value) {
    return uint8_t((value * 63 + 127) / 255);
}

uint8_t ByteFromLevel(uint8_t level) {
    return uint8_t((level * 255 + 31) / 63);
}

void PaletteBytes(const ToolPalette* palette, uint8_t colours[256][3]) {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) colours[i][c] = ByteFromLevel(palette->level[i][c]);
}

bool ReadPalette(const char* fileName, PaletteFormat format, ToolPalette* palette) {
    switch (format) {
    case kPaletteCol:
        return ReadCol(fileName, palette);
    case kPaletteGpl:
        return ReadGpl(fileName, palette);
    case kPalettePal:
        return ReadJasc(fileName, palette);
    case kPaletteAct:
        return ReadAct(fileName, palette);
    case kPalettePng:
        return ReadPngPalette(fileName, palette);
    case kPaletteUnknown:
        break;
    }
    ReportError(fileName, "unknown palette format");
    return false;
}

bool WritePalette(const char* fileName, PaletteFormat format, const ToolPalette* palette,
                  bool force) {
    OutputFile out;
    if (!OutputBegin(&out, fileName, force)) return false;
    if (!WriteBody(&out, format, palette)) {
        OutputAbandon(&out); // the failure has been told: by the output or by the PNG writer
        return false;
    }
    return OutputFinish(&out);
}
