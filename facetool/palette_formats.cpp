// Palette formats: which reader a file goes to, the colours the readers collect, and the
// writers of every format.
#include "facetool/palette_formats.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "facetool/output_file.h"
#include "facetool/palette_binary.h"
#include "facetool/palette_png.h"
#include "facetool/palette_text.h"
#include "facetool/report.h"

namespace {

constexpr int kPaletteBytes = 768;
// This bounds the file buffer, and with it the number of colours a raw palette can bring: about
// 349,000, which fits an int.
constexpr long kMaxPaletteFileBytes = 1 << 20;
// Enough for the longest signature: a 3-byte UTF-8 mark and the 12 letters of "GIMP Palette" make
// 15.
constexpr int kSniffBytes = 16;
constexpr int kQuoteBytes = 40;

// One table serves the options, the file extensions and the messages, so a name added here is
// accepted both after --from and as an extension.
struct FormatName {
    const char* name;
    PaletteFormat format;
    const char* description; // what a file of the format is, for "not ..." in messages
};
constexpr FormatName kFormatNames[] = {
    {"col", kPaletteCol, "a palette file of levels 0 to 63 (.col)"},
    {"gpl", kPaletteGpl, "a GIMP palette (.gpl)"},
    {"pal", kPalettePal, "a JASC, RIFF or raw palette (.pal)"},
    {"act", kPaletteAct, "a colour table (.act)"},
    {"png", kPalettePng, "a PNG"},
    {"raw", kPaletteRaw, "a raw palette of 3 bytes a colour"},
};

// What a file's first bytes plainly say it is.
enum Signature { kNoSignature, kGimpText, kJascText, kRiffPalette, kPngFile, kUtf16Text };

// The extra byte does two jobs: a read that fills it shows that the file is over the limit, and
// for a file of exactly the limit it holds the ending 0. The PaletteSource handed to the readers
// points into this buffer, so its bytes last only until the next file is read.
uint8_t fileBytes[kMaxPaletteFileBytes + 1];

bool StartsWith(const uint8_t* bytes, long length, const char* text) {
    long size = long(std::strlen(text));
    return length >= size && std::memcmp(bytes, text, size_t(size)) == 0;
}

// Looks only at the first bytes and checks the length before each comparison, so a short or empty
// file ends as kNoSignature. A RIFF file of another form also has no signature here; ReadPal still
// recognises it by its first four letters.
Signature SignatureOf(const uint8_t* bytes, long length) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (length >= 8 && std::memcmp(bytes, kPng, 8) == 0) return kPngFile;
    if (length >= 12 && StartsWith(bytes, length, "RIFF") && std::memcmp(bytes + 8, "PAL ", 4) == 0)
        return kRiffPalette;
    if (length >= 2 &&
        ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
        return kUtf16Text;
    // The mark is skipped for the comparison only; the bytes passed on to the reader still begin
    // with it.
    long start = StartsWith(bytes, length, "\xEF\xBB\xBF") ? 3 : 0; // a UTF-8 byte order mark
    if (StartsWith(bytes + start, length - start, "GIMP Palette")) return kGimpText;
    if (StartsWith(bytes + start, length - start, "JASC-PAL")) return kJascText;
    return kNoSignature;
}

// Refuses a file whose first bytes say it is of another format than the one asked for; true
// when it was refused.
bool RefusedAsOtherFormat(const char* fileName, PaletteFormat format, const char* formatOption,
                          Signature signature) {
    // The switch leaves name null when the signature fits the format asked for, and that means no
    // refusal. Otherwise name is the format to suggest: a JASC text read as col is refused with
    // the advice to use pal.
    const char* what = nullptr;
    const char* name = nullptr;
    switch (signature) {
    case kGimpText:
        what = "a GIMP palette (its first line is \"GIMP Palette\")";
        name = format == kPaletteGpl ? nullptr : "gpl";
        break;
    case kJascText:
        what = "a JASC palette (its first line is \"JASC-PAL\")";
        name = format == kPalettePal ? nullptr : "pal";
        break;
    case kRiffPalette:
        what = "a RIFF palette (it begins \"RIFF\" and is of form \"PAL \")";
        name = format == kPalettePal ? nullptr : "pal";
        break;
    case kPngFile:
        what = "a PNG";
        name = format == kPalettePng ? nullptr : "png";
        break;
    case kUtf16Text:
        // Only the text formats are refused for this mark. In a binary palette the same two bytes
        // can be plain colour values, such as the 0xFF 0xFE at the start of a near-white colour.
        if (format == kPaletteGpl || format == kPalettePal) {
            ReportError(fileName, "is UTF-16 text (it begins with a UTF-16 byte order mark); "
                                  "a text palette is read as UTF-8 or ASCII: save it as UTF-8");
            return true;
        }
        return false;
    case kNoSignature:
        return false;
    }
    if (!name) return false;
    const char* expected = "a palette";
    for (const FormatName& entry : kFormatNames)
        if (entry.format == format) expected = entry.description;
    ReportError(fileName, "is %s, not %s: name it .%s or give %s %s", what, expected, name,
                formatOption, name);
    return true;
}

// Reads the whole file into fileBytes (0-terminated); -1 (with a message) when it cannot.
long ReadWholeFile(const char* fileName) {
    FILE* file = std::fopen(fileName, "rb");
    if (!file) {
        ReportError(fileName, "cannot be opened: %s", std::strerror(errno));
        return -1;
    }
    // Asking for one byte more than the limit is what tells a file of exactly 1,048,576 bytes,
    // which is accepted, from a longer one.
    size_t length = std::fread(fileBytes, 1, sizeof(fileBytes), file);
    // fread returns a short count both at the end of the file and on an error, so the stream is
    // asked which it was, before fclose ends it.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        ReportError(fileName, "cannot be read (is it a folder?)");
        return -1;
    }
    if (long(length) > kMaxPaletteFileBytes) {
        ReportError(fileName, "is too large for a palette (over %ld bytes)", kMaxPaletteFileBytes);
        return -1;
    }
    fileBytes[length] = 0;
    return long(length);
}

// A PNG's palette; its first bytes are looked at first, for a palette of another format named
// .png.
bool ReadPaletteOfPng(const char* fileName, const char* formatOption, ToolPalette* palette) {
    FILE* file = std::fopen(fileName, "rb");
    // A file that cannot be opened here is not reported; control goes on to ReadPngPalette, which
    // gets the same name.
    if (file) {
        uint8_t first[kSniffBytes];
        long got = long(std::fread(first, 1, sizeof(first), file));
        std::fclose(file);
        if (RefusedAsOtherFormat(fileName, kPalettePng, formatOption, SignatureOf(first, got)))
            return false;
    }
    return ReadPngPalette(fileName, palette);
}

// A .pal file: JASC's text, a RIFF palette, or 768 raw bytes.
bool ReadPal(const PaletteSource* source, Signature signature, ToolPalette* palette) {
    // The order matters: the texts that identify a format are tried before the length, so a JASC
    // or RIFF file that happens to be 768 bytes long is not taken for raw colours.
    if (signature == kJascText) return ReadJascPalette(source, palette);
    // Tests the four letters and not the signature, so that a RIFF file of another form, or one
    // cut short, gets ReadRiffPalette's exact message instead of the general one below.
    if (StartsWith(source->bytes, source->length, "RIFF")) return ReadRiffPalette(source, palette);
    if (source->length == kPaletteBytes) return ReadRawPalette(source, palette);
    // Room for the worst case: 40 bytes written as six characters each, then "..." and the ending
    // 0.
    char begins[kQuoteBytes * 6 + 4];
    QuoteBytes(source->bytes, source->length, begins, sizeof(begins));
    char raw[80] = "";
    // The hint is given only when ReadRawColours would accept the length: 192 bytes are offered as
    // 64 colours, 193 bytes get no hint.
    if (source->length > 0 && source->length % 3 == 0)
        std::snprintf(raw, sizeof(raw), "; as %ld raw colours of 3 bytes it is read with %s raw",
                      source->length / 3, source->formatOption);
    ReportError(source->fileName,
                "is not a palette that facetool reads as .pal: expected \"JASC-PAL\" on line 1 "
                "(a JASC palette), \"RIFF\" and the form \"PAL \" (a RIFF palette) or 768 bytes "
                "(a raw palette); it is %ld byte%s long and begins \"%s\"%s",
                source->length, Plural(source->length), begins, raw);
    return false;
}

// The file name without its folder and extension, for a GIMP palette's Name line.
void BaseName(const char* fileName, char* name, size_t size) {
    const char* start = std::strrchr(fileName, '/');
    start = start ? start + 1 : fileName;
    std::snprintf(name, size, "%.*s", int(size - 1), start);
    char* dot = std::strrchr(name, '.');
    // A dot in first place is kept, or a name such as ".gpl" would become empty. "art/warm.gpl"
    // gives "warm".
    if (dot && dot != name) *dot = 0;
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
    // A dot before the last slash belongs to a folder: "art.v2/warm" has no extension, while
    // "art.v2/warm.GPL" is gpl, as case does not count.
    if (!dot || (slash && dot < slash)) return kPaletteUnknown;
    return PaletteFormatNamed(dot + 1);
}

const char* PaletteFormatName(PaletteFormat format) {
    for (const FormatName& entry : kFormatNames)
        if (entry.format == format) return entry.name;
    return "unknown";
}

uint8_t LevelFromByte(uint8_t value) {
    // Adding 127, about half of 255, rounds to the nearest level instead of down: 128 gives (8064
    // + 127) / 255 = 32, and 255 gives 63.
    return uint8_t((value * 63 + 127) / 255);
}

uint8_t ByteFromLevel(uint8_t level) {
    // Rounds to the nearest byte in the same way: level 32 gives (8160 + 31) / 63 = 130. The level
    // must be 0 to 63; 64 would give 259, which does not fit a byte. A level turned into a byte
    // comes back unchanged through LevelFromByte.
    return uint8_t((level * 255 + 31) / 63);
}

void PaletteBytes(const ToolPalette* palette, uint8_t colours[256][3]) {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) colours[i][c] = ByteFromLevel(palette->level[i][c]);
}

// Has to come before the first PaletteAdd, which relies on count and eightBit. Clearing both
// tables is what makes the colours a file does not give black, and removes what an earlier palette
// left.
void PaletteBegin(ToolPalette* palette, bool eightBit) {
    std::memset(palette->level, 0, sizeof(palette->level));
    std::memset(palette->own, 0, sizeof(palette->own));
    palette->eightBit = eightBit;
    palette->count = 0;
}

void PaletteAdd(ToolPalette* palette, int red, int green, int blue) {
    // Past 256 nothing is stored but count still grows, so until PaletteSettle has run it may
    // exceed the tables and must not be used as an index.
    if (palette->count < 256) {
        const int rgb[3] = {red, green, blue};
        for (int c = 0; c < 3; ++c) {
            uint8_t value = uint8_t(rgb[c]);
            // Each colour is kept twice: level for the palette file and own, in 8 bits, for the
            // other formats. An 8-bit 128 is stored as level 32 and own 128; a level of 32 as
            // level 32 and own 130.
            palette->level[palette->count][c] = palette->eightBit ? LevelFromByte(value) : value;
            palette->own[palette->count][c] = palette->eightBit ? value : ByteFromLevel(value);
        }
    }
    ++palette->count;
}

// Called by a reader after its last PaletteAdd when the number of colours can vary. It refuses an
// empty palette and brings count down to at most 256, which PaletteRounded needs to stay within
// the tables. Fewer colours are no error, only a note.
bool PaletteSettle(const char* fileName, ToolPalette* palette) {
    int count = palette->count;
    if (count == 0) {
        ReportError(fileName, "holds no colours");
        return false;
    }
    if (count > 256) {
        ReportWarning(fileName,
                      "holds %d colours; only the first 256 are used, as the show's "
                      "palette has 256",
                      count);
        palette->count = 256;
    } else if (count == 255) {
        ReportNote(fileName, "holds 255 colours; colour 255 is black, as in the show");
    } else if (count < 256) {
        ReportNote(fileName, "holds %d colour%s; colours %d to 255 are black, as in the show",
                   count, Plural(count), count);
    }
    return true;
}

// Makes any bytes fit for a one-line message. The result always ends in 0, which needs a size of
// at least 1, and never holds half of a "<0x..>" group.
void QuoteBytes(const uint8_t* bytes, long length, char* out, int size) {
    int used = 0;
    out[0] = 0;
    long shown = length < kQuoteBytes ? length : kQuoteBytes;
    for (long i = 0; i < shown; ++i) {
        int room = size - used;
        int wrote = bytes[i] >= 32 && bytes[i] <= 126
                        ? std::snprintf(out + used, size_t(room), "%c", bytes[i])
                        : std::snprintf(out + used, size_t(room), "<0x%02X>", bytes[i]);
        // snprintf returns the length it wanted, so a value of room or more means the piece was
        // cut; it is taken back and the text ends at the last whole one.
        if (wrote >= room) {
            out[used] = 0;
            return;
        }
        used += wrote;
    }
    if (length > shown && used + 4 <= size) std::snprintf(out + used, size_t(size - used), "...");
}

bool ReadPalette(const char* fileName, PaletteFormat format, const char* formatOption,
                 ToolPalette* palette) {
    // A PNG goes its own way before ReadWholeFile, so the limit on palette files does not apply to
    // it and fileBytes is not touched.
    if (format == kPalettePng) return ReadPaletteOfPng(fileName, formatOption, palette);
    if (format == kPaletteUnknown) {
        ReportError(fileName, "unknown palette format");
        return false;
    }
    long length = ReadWholeFile(fileName);
    if (length < 0) return false;
    PaletteSource source = {fileName, formatOption, fileBytes, length};
    Signature signature = SignatureOf(fileBytes, length);
    // The check comes before any reader because the raw formats have no header of their own: a
    // GIMP text given as raw could otherwise be loaded as colours.
    if (RefusedAsOtherFormat(fileName, format, formatOption, signature)) return false;
    switch (format) {
    case kPaletteCol:
        return ReadLevelsPalette(&source, palette);
    case kPaletteGpl:
        return ReadGimpPalette(&source, palette);
    case kPalettePal:
        return ReadPal(&source, signature, palette);
    case kPaletteAct:
        return ReadColourTable(&source, palette);
    case kPaletteRaw:
        return ReadRawColours(&source, palette);
    case kPalettePng:
    case kPaletteUnknown:
        break;
    }
    return false;
}

// Counts colours, not components, hence the break. A colour is rounded when its level does not
// lead back to its own byte: 128 becomes level 32, which shows as 130. A palette read as levels
// gives 0, as PaletteAdd derived own from the level.
int PaletteRounded(const ToolPalette* palette) {
    int rounded = 0;
    for (int i = 0; i < palette->count; ++i)
        for (int c = 0; c < 3; ++c)
            if (ByteFromLevel(palette->level[i][c]) != palette->own[i][c]) {
                ++rounded;
                break;
            }
    return rounded;
}

bool WritePaletteTo(OutputFile* out, PaletteFormat format, const ToolPalette* palette) {
    // Every format but the palette file keeps the colours at the file's own precision.
    const uint8_t(*colours)[3] = palette->own;
    switch (format) {
    case kPaletteCol:
        // All 256 entries are written whatever count is, so a palette of 16 colours is filled up
        // with black. The same holds for the other formats written here.
        return OutputWrite(out, palette->level, kPaletteBytes);
    case kPaletteAct:
    case kPaletteRaw:
        return OutputWrite(out, colours, kPaletteBytes);
    case kPaletteGpl: {
        char name[256];
        BaseName(out->name, name, sizeof(name));
        // The results of the single prints are not looked at: a failed write stays recorded in
        // out->failed, which is tested once after the loop. Finishing or abandoning the output is
        // left to the caller.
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
        return WritePngPalette(out, palette);
    case kPaletteUnknown:
        break;
    }
    return false;
}
