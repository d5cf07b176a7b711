// Binary palettes: .col, .act, RIFF and raw 768-byte palettes.
#include "facetool/palette_binary.h"

#include <cstring>

#include "facetool/report.h"

namespace {

// This is 256 colours of 3 bytes. ReadLevelsPalette and ReadColourTable check a file's length
// against it before they index the bytes, while ReadRawPalette relies on ReadPal having done so.
constexpr int kPaletteBytes = 768;
constexpr int kActTrailerBytes = 4;
// It only chooses the wording of a warning in ReadColourTable: this value and any other count out
// of range both lead to reading 256 colours.
constexpr int kNoActCount = 0xffff;
constexpr long kRiffHeaderBytes = 12; // "RIFF", the size, the form
constexpr long kChunkHeaderBytes = 8; // the chunk's name and size
constexpr long kRiffDataStart = 4;    // the version and the colour count

// Indexed by a byte's offset modulo 3, since the colours lie as red, green, blue triples.
const char* const kComponents[] = {"red", "green", "blue"};

// Each byte is widened to uint32_t before its shift, because a top byte of 0x80 or more moved up
// 24 places would not fit a signed int. The bytes 10 04 00 00 (hex) give 1040.
uint32_t LittleEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

int LittleEndian16(const uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8;
}

// Whether 768 bytes look like 8-bit colours rather than levels: at least half of the colours
// that are not black have a value above 63 (in a palette of levels none has).
bool LooksEightBit(const uint8_t* bytes) {
    // Black entries are left out of the count because unused places in a palette are black and
    // would outvote the few colours that are set. With 10 colours lit, 5 above 63 are enough (2 *
    // 5 >= 10), and 4 are not.
    int lit = 0;
    int above = 0;
    for (int i = 0; i < 256; ++i) {
        const uint8_t* rgb = bytes + 3 * i;
        if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) continue;
        ++lit;
        if (rgb[0] > 63 || rgb[1] > 63 || rgb[2] > 63) ++above;
    }
    // The test for above > 0 matters for an all-black palette, where 0 >= 0 would otherwise call
    // it 8-bit.
    return above > 0 && 2 * above >= lit;
}

// A chunk name may hold any bytes, so it goes through QuoteBytes, which writes an unprintable one
// as six characters. Four names' bytes therefore take at most 24 characters and the ending 0.
void QuoteChunkName(const uint8_t* name, char* out, int size) {
    QuoteBytes(name, 4, out, size);
}

} // namespace

// Values above 63 never make this reader fail: they bring one warning and are masked to 6 bits.
// The one refusal is a file that is too short; a longer one is read up to byte 767.
bool ReadLevelsPalette(const PaletteSource* source, ToolPalette* palette) {
    const uint8_t* bytes = source->bytes;
    if (source->length < kPaletteBytes) {
        ReportError(source->fileName,
                    "is %ld byte%s long; a palette file holds 768 (the show and the editor stop "
                    "with error 100)",
                    source->length, Plural(source->length));
        return false;
    }
    if (source->length > kPaletteBytes)
        ReportWarning(source->fileName, "is %ld bytes long; only its first 768 are read",
                      source->length);
    int above = 0;
    // The offset of the first value above 63 names its place in the warning: offset 10 is
    // component 10 % 3 = 1, green, of colour 10 / 3 = 3. It is used only when above > 0, so the -1
    // is never divided.
    int first = -1;
    for (int i = 0; i < kPaletteBytes; ++i) {
        if (bytes[i] > 63) {
            if (first < 0) first = i;
            ++above;
        }
    }
    // The VGA's DAC keeps the low 6 bits of what it is given, so that is what the programs show;
    // facetool reads the colours as they are seen.
    if (above > 0 && LooksEightBit(bytes))
        ReportWarning(source->fileName,
                      "holds 8-bit colours (0 to 255), not levels 0 to 63: %d of its values %s "
                      "above 63 (the first: %s of colour %d is %d); the VGA shows only their low "
                      "6 bits, and facetool reads them so; give %s act to read 8-bit colours",
                      above, above == 1 ? "is" : "are", kComponents[first % 3], first / 3,
                      bytes[first], source->formatOption);
    else if (above > 0)
        ReportWarning(source->fileName,
                      "%d value%s above 63 (the first: %s of colour %d is %d); the VGA shows only "
                      "their low 6 bits, and facetool reads them so",
                      above, Plural(above), kComponents[first % 3], first / 3, bytes[first]);
    // PaletteAdd stores levels as given, so the mask has to be applied here; a byte of 200 becomes
    // 200 & 63 = 8. Exactly 256 colours are added, which is why PaletteSettle is not needed.
    PaletteBegin(palette, false);
    for (int i = 0; i < 256; ++i)
        PaletteAdd(palette, bytes[3 * i] & 63, bytes[3 * i + 1] & 63, bytes[3 * i + 2] & 63);
    return true;
}

bool ReadColourTable(const PaletteSource* source, ToolPalette* palette) {
    const uint8_t* bytes = source->bytes;
    long length = source->length;
    // Only these two lengths pass, so the trailer's bytes are looked at just when they are there,
    // and the 256 colours can be read whatever count the trailer gives.
    if (length != kPaletteBytes && length != kPaletteBytes + kActTrailerBytes) {
        ReportError(source->fileName,
                    "is %ld byte%s long; a colour table (.act) holds 768, or 772 with its colour "
                    "count",
                    length, Plural(length));
        return false;
    }
    // Without a trailer, or with a count out of range, all 256 colours stand; a bad count is a
    // warning and not a failure.
    int count = 256;
    if (length == kPaletteBytes + kActTrailerBytes) {
        // The high byte comes first, unlike in a RIFF palette: 0x00 0x10 gives 16 and 0x01 0x00
        // gives 256. The trailer's last two bytes are not read.
        int given = bytes[kPaletteBytes] * 256 + bytes[kPaletteBytes + 1];
        if (given >= 1 && given <= 256)
            count = given;
        else if (given == kNoActCount)
            ReportWarning(source->fileName,
                          "gives 65535 (0xFFFF) as its colour count (bytes 768 and 769), which "
                          "is no count; all 256 colours are read");
        else
            ReportWarning(source->fileName,
                          "gives %d as its colour count (bytes 768 and 769); a colour table "
                          "holds 1 to 256; all 256 colours are read",
                          given);
    }
    // Colours past count are not added, so they keep the black that PaletteBegin set, even if the
    // file has other bytes there. PaletteSettle then tells the user about them.
    PaletteBegin(palette, true);
    for (int i = 0; i < count; ++i)
        PaletteAdd(palette, bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    return PaletteSettle(source->fileName, palette);
}

// Each step checks that the bytes it is about to read lie within the file: first the 12-byte
// header, then each chunk's header, then the fixed start of the data, then its colours. ReadPal
// sends every file here that begins "RIFF" and is not JASC text, so the form still has to be
// checked.
bool ReadRiffPalette(const PaletteSource* source, ToolPalette* palette) {
    const uint8_t* bytes = source->bytes;
    long length = source->length;
    char quoted[64];
    if (length < kRiffHeaderBytes) {
        ReportError(source->fileName,
                    "is a RIFF file cut short: %ld bytes; expected at least 12 (\"RIFF\", its "
                    "size and its form, \"PAL \")",
                    length);
        return false;
    }
    if (std::memcmp(bytes + 8, "PAL ", 4) != 0) {
        QuoteChunkName(bytes + 8, quoted, sizeof(quoted));
        ReportError(source->fileName,
                    "bytes 8 to 11: expected the form of a RIFF palette, \"PAL \", found \"%s\": "
                    "this RIFF file is no palette",
                    quoted);
        return false;
    }
    // The chunks run to the end the RIFF header gives, or to the file's end when it is shorter.
    long end = long(kChunkHeaderBytes + LittleEndian32(bytes + 4));
    // A size field too small to cover even the header is treated like one that is too large: the
    // file's own length takes over. For 256 colours the field is normally 1040, and 1040 + 8 =
    // 1048 is the file's length.
    if (end > length || end < kRiffHeaderBytes) end = length;
    long at = kRiffHeaderBytes;
    // Chunks of other names are skipped. The loop needs a whole chunk header before end, or the
    // name and size would be read past the bytes.
    while (at + kChunkHeaderBytes <= end && std::memcmp(bytes + at, "data", 4) != 0) {
        long size = long(LittleEndian32(bytes + at + 4));
        // A size beyond the end cannot be stepped over. Leaving the loop here keeps at on a chunk
        // that is not "data", so the check after the loop reports the missing chunk.
        if (size > end) break;
        // Chunks start at even offsets, so one of odd size has a pad byte that its size does not
        // count: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += kChunkHeaderBytes + size + (size & 1);
    }
    if (at + kChunkHeaderBytes > end || std::memcmp(bytes + at, "data", 4) != 0) {
        ReportError(source->fileName, "is a RIFF palette without its \"data\" chunk, which holds "
                                      "the colours");
        return false;
    }
    long size = long(LittleEndian32(bytes + at + 4));
    long data = at + kChunkHeaderBytes;
    // A chunk that claims more than the file holds is cut to what is there; it still loads if its
    // colours fit in that.
    if (size > length - data) size = length - data;
    if (size < kRiffDataStart) {
        ReportError(source->fileName,
                    "byte %ld: expected the palette's version and colour count (4 bytes) in its "
                    "\"data\" chunk, which holds %ld",
                    data, size);
        return false;
    }
    // The count follows the 2-byte version, which is skipped. It can be up to 65535; PaletteSettle
    // cuts it to 256.
    int count = LittleEndian16(bytes + data + 2);
    // A count of 16 needs 4 + 4 * 16 = 68 bytes. Checking this before the loop lets the loop read
    // entries without a test of its own.
    long needed = kRiffDataStart + 4L * count;
    if (size < needed) {
        ReportError(source->fileName,
                    "byte %ld: the \"data\" chunk gives %d colour%s, which take %ld bytes, but it "
                    "holds %ld",
                    data + 2, count, Plural(count), needed, size);
        return false;
    }
    PaletteBegin(palette, true);
    for (int i = 0; i < count; ++i) {
        // Entries are 4 bytes apart, but only three are used; the flags byte is passed over.
        const uint8_t* entry = bytes + data + kRiffDataStart + 4 * i;
        PaletteAdd(palette, entry[0], entry[1], entry[2]);
    }
    return PaletteSettle(source->fileName, palette);
}

// The length must be exactly 768 already: ReadPal checks it, and nothing here does. One value
// above 63 anywhere makes the whole palette 8-bit, and the note tells the user which way it was
// read, since the bytes themselves do not say.
bool ReadRawPalette(const PaletteSource* source, ToolPalette* palette) {
    const uint8_t* bytes = source->bytes;
    bool eightBit = false;
    for (int i = 0; i < kPaletteBytes; ++i)
        if (bytes[i] > 63) eightBit = true;
    if (eightBit)
        ReportNote(source->fileName, "read as a raw palette of 256 8-bit colours (768 bytes "
                                     "without a header, values up to 255)");
    else
        ReportNote(source->fileName,
                   "read as a raw palette of 256 colours in levels 0 to 63, as a DOS program's "
                   "and a .col (768 bytes without a header, no value above 63); give %s act to "
                   "read 8-bit colours",
                   source->formatOption);
    PaletteBegin(palette, eightBit);
    for (int i = 0; i < 256; ++i)
        PaletteAdd(palette, bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    return true;
}

// Unlike ReadRawPalette, it takes the length as it comes, so it refuses an empty file and one that
// ends within a colour: 192 bytes are 64 colours, 193 are an error.
bool ReadRawColours(const PaletteSource* source, ToolPalette* palette) {
    const uint8_t* bytes = source->bytes;
    long length = source->length;
    if (length == 0 || length % 3 != 0) {
        ReportError(source->fileName,
                    "is %ld byte%s long; a raw palette holds 3 bytes a colour (red, green, blue), "
                    "a whole number of them",
                    length, Plural(length));
        return false;
    }
    long count = length / 3;
    bool eightBit = false;
    for (long i = 0; i < length; ++i)
        if (bytes[i] > 63) eightBit = true;
    ReportNote(source->fileName, "read as a raw palette of %ld %s (%ld bytes without a header)",
               count,
               eightBit ? (count == 1 ? "8-bit colour" : "8-bit colours")
                        : (count == 1 ? "colour in levels 0 to 63, no value above 63"
                                      : "colours in levels 0 to 63, no value above 63"),
               length);
    PaletteBegin(palette, eightBit);
    // All colours are added, even past 256: PaletteAdd stores the first 256 and goes on counting,
    // so that PaletteSettle can name the real number in its warning.
    for (long i = 0; i < count; ++i)
        PaletteAdd(palette, bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    return PaletteSettle(source->fileName, palette);
}
