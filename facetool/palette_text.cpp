// Text palettes: GIMP's and JASC's, line by line.
#include "facetool/palette_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "facetool/report.h"

namespace {

// Room for the longest text that QuoteBytes makes: 40 bytes as <0xNN> at 6 characters each, then
// "..." and the ending 0, so 244.
constexpr int kQuoted = 40 * 6 + 4;

// A cursor over the file's own bytes, not a copy: NextLine writes zeros into them, so a text can
// be walked only once. position is where the next line starts.
struct Lines {
    char* text;
    long length;
    long position;
    int number; // of the line last read, from 1
};

// The next line from lines->position, without its line end (LF, CR LF or CR) and without the
// blanks at its end, cut in place; null at the end of the text.
char* NextLine(Lines* lines) {
    // A line end that closes the file starts no further line: "A\n" gives "A", then null.
    if (lines->position >= lines->length) return nullptr;
    char* line = lines->text + lines->position;
    long end = lines->position;
    while (end < lines->length && lines->text[end] != '\n' && lines->text[end] != '\r') ++end;
    // When the last line has no line end, next becomes length + 1, which is why the test at the
    // top is >= and not ==.
    long next = end + 1;
    if (end < lines->length && lines->text[end] == '\r' && next < lines->length &&
        lines->text[next] == '\n')
        ++next;
    // This must follow the CR LF test, which still reads the byte it overwrites. At the end of a
    // file without a last line end it writes at text[length], the extra 0 byte that PaletteSource
    // promises.
    lines->text[end] = 0;
    // Stopping at the line's start turns a line of blanks into an empty one.
    while (end > lines->position && (lines->text[end - 1] == ' ' || lines->text[end - 1] == '\t'))
        lines->text[--end] = 0;
    lines->position = next;
    ++lines->number;
    return line;
}

Lines StartLines(const PaletteSource* source) {
    Lines lines = {reinterpret_cast<char*>(source->bytes), source->length, 0, 0};
    if (source->length >= 3 && std::memcmp(source->bytes, "\xEF\xBB\xBF", 3) == 0)
        lines.position = 3; // a UTF-8 byte order mark
    return lines;
}

const char* SkipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

// count numbers 0..255 at the start of text, each followed by a blank or the line's end (a
// colour's name may follow); false when they are not there.
bool ParseNumbers(const char* text, int count, int* values) {
    for (int i = 0; i < count; ++i) {
        text = SkipBlanks(text);
        // strtol alone would take a sign or other white space; asking for a digit first refuses
        // "-1", "+5" and an empty rest of line.
        if (*text < '0' || *text > '9') return false;
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        // A number too large for long comes back as LONG_MAX and is refused here too. The test of
        // *end refuses "12.5" and "12,". "0 128 255 Sky" passes for a count of 3 but fails for 4,
        // at the S.
        if (value > 255 || (*end != 0 && *end != ' ' && *end != '\t')) return false;
        values[i] = int(value);
        text = end;
    }
    return true;
}

void Quote(const char* line, char* out) {
    QuoteBytes(reinterpret_cast<const uint8_t*>(line), long(std::strlen(line)), out, kQuoted);
}

// "line N: expected WHAT, found "TEXT"" (or "found the end of the file" when line is null).
void ReportExpected(const PaletteSource* source, int lineNumber, const char* expected,
                    const char* line) {
    // Filled only when there is a line, and read only in the last branch below.
    char found[kQuoted];
    if (line) Quote(line, found);
    if (!line)
        ReportError(source->fileName, "line %d: expected %s, found the end of the file", lineNumber,
                    expected);
    else if (!*line)
        ReportError(source->fileName, "line %d: expected %s, found an empty line", lineNumber,
                    expected);
    else
        ReportError(source->fileName, "line %d: expected %s, found \"%s\"", lineNumber, expected,
                    found);
}

bool StartsWith(const char* text, const char* start) {
    return std::strncmp(text, start, std::strlen(start)) == 0;
}

} // namespace

bool ReadGimpPalette(const PaletteSource* source, ToolPalette* palette) {
    Lines lines = StartLines(source);
    char* line = NextLine(&lines);
    // NextLine has already cut the blanks at the end, so an exact comparison is enough. line is
    // null for a file with no bytes or only a byte order mark.
    if (!line || std::strcmp(line, "GIMP Palette") != 0) {
        ReportExpected(source, 1, "\"GIMP Palette\"", line);
        return false;
    }
    PaletteBegin(palette, true);
    // Holds until a Channels line changes it, and such a line counts only for the colours after
    // it.
    int channels = 3;
    while ((line = NextLine(&lines)) != nullptr) {
        const char* text = SkipBlanks(line);
        if (*text == 0 || *text == '#' || StartsWith(text, "Name:") || StartsWith(text, "Columns:"))
            continue;
        if (StartsWith(text, "Channels:")) {
            // 9 is the length of "Channels:".
            const char* value = SkipBlanks(text + 9);
            if (std::strcmp(value, "RGB") == 0) {
                channels = 3;
            } else if (std::strcmp(value, "RGBA") == 0) {
                channels = 4;
            } else {
                ReportExpected(source, lines.number, "\"Channels: RGB\" or \"Channels: RGBA\"",
                               text);
                return false;
            }
            continue;
        }
        // Room for the alpha; with three channels the last element stays unset and is not read.
        int values[4];
        if (!ParseNumbers(text, channels, values)) {
            ReportExpected(source, lines.number,
                           channels == 4 ? "red, green, blue and alpha from 0 to 255 (the "
                                           "palette says \"Channels: RGBA\")"
                                         : "red, green and blue from 0 to 255",
                           text);
            return false;
        }
        PaletteAdd(palette, values[0], values[1], values[2]);
    }
    // Tested ahead of PaletteSettle so that the message can say which lines were expected.
    if (palette->count == 0) {
        ReportError(source->fileName, "holds no colours: expected lines of red, green and blue "
                                      "after its header");
        return false;
    }
    return PaletteSettle(source->fileName, palette);
}

bool ReadJascPalette(const PaletteSource* source, ToolPalette* palette) {
    Lines lines = StartLines(source);
    char* line = NextLine(&lines);
    if (!line || std::strcmp(line, "JASC-PAL") != 0) {
        ReportExpected(source, 1, "\"JASC-PAL\"", line);
        return false;
    }
    // Only the presence of this line is checked, not its text.
    line = NextLine(&lines); // the version, "0100"
    if (!line) {
        ReportExpected(source, 2, "the version, \"0100\"", line);
        return false;
    }
    line = NextLine(&lines);
    char* end = nullptr;
    long count = line ? std::strtol(SkipBlanks(line), &end, 10) : 0;
    // The order matters: end is still null when there is no line. end at the first character after
    // the blanks means no number was found, and *end != 0 refuses text after it, as in "256
    // colours".
    if (!line || end == SkipBlanks(line) || *end != 0 || count < 0) {
        ReportExpected(source, 3, "the number of colours", line);
        return false;
    }
    if (count == 0) {
        ReportError(source->fileName, "line 3: the palette says it holds no colours");
        return false;
    }
    PaletteBegin(palette, true);
    // A count far above the lines present ends at the first missing line, with an error. A count
    // above 256 is read in full, and PaletteSettle cuts the surplus with a warning.
    for (long i = 0; i < count; ++i) {
        line = NextLine(&lines);
        int rgb[3];
        if (!line || !ParseNumbers(line, 3, rgb)) {
            char expected[160];
            std::snprintf(expected, sizeof(expected),
                          "red, green and blue from 0 to 255 (colour %ld of the %ld that line 3 "
                          "gives)",
                          i, count);
            // At the end of the file NextLine has not counted a line, so the missing one is the
            // next number.
            ReportExpected(source, line ? lines.number : lines.number + 1, expected, line);
            return false;
        }
        PaletteAdd(palette, rgb[0], rgb[1], rgb[2]);
    }
    return PaletteSettle(source->fileName, palette);
}
