// PNG files: libpng's reader and writer, with its errors turned into messages.
#include "facetool/png_files.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "facetool/options.h"
#include "facetool/report.h"

namespace {

constexpr int kMaxScaledWidth = kMaxFaceSide * kMaxScale;

// The four statics below are shared by reading and writing, so only one PNG can be in work at a
// time. This one borrows the caller's name pointer, set on entry by ReadPng and Write, because
// libpng's warning callback is given no file name.
const char* currentFile = "";
// Filled by PngError just before its jump and read after the libpng structs are destroyed, so it
// cannot live in either of them or on a stack frame that the jump leaves.
char errorText[512];
// One pointer for each row of the picture being read: a maxSide given to ReadPng must not exceed
// this length, as ReadWith fills an entry for every row without a check of its own.
png_bytep rowPointers[kMaxFaceSide * kMaxScale];
// One enlarged row of an indexed picture, a byte a pixel; width * scale of a picture to be written
// must fit in it.
uint8_t scaledRow[kMaxScaledWidth];

// libpng's texts are short and technical; each is followed by its cause in plain words. The
// first entry whose text is part of libpng's gives the cause; a null cause leaves the message
// out (import tells of it in its own words).
struct PlainCause {
    // Matched by strstr, so case counts: that is why "Missing IHDR" and "missing IHDR" both stand
    // in the table.
    const char* text;
    const char* cause;
};
// The order matters, as the first match wins: a narrow text must stand before a wider one that it
// contains. "IEND: out of place" comes before "out of place", the two "issing IHDR" texts before
// plain "IHDR", and "invalid with alpha channel" before "tRNS"; moved below, they would never be
// reached.
constexpr PlainCause kCauses[] = {
    {"Read palette index exceeding num_palette", nullptr},
    {"Read Error", "the file ends before the picture does: it is cut short"},
    {"Not enough image data", "the picture's data ends before its last row: the file is cut "
                              "short or damaged"},
    {"Not enough compressed data", "the picture's data ends before its last row: the file is "
                                   "cut short or damaged"},
    {"Truncated compressed data", "the picture's data ends before its last row: the file is cut "
                                  "short or damaged"},
    {"CRC error", "a chunk's checksum does not match its bytes: the file was damaged, perhaps "
                  "copied as text"},
    {"IEND: out of place", "the end chunk, IEND, comes before any picture data"},
    {"out of place", "a chunk stands where a PNG may not have it"},
    {"Missing IHDR", "the header (IHDR) is missing or not the first chunk"},
    {"missing IHDR", "the header (IHDR) is missing or not the first chunk"},
    {"IHDR", "the header (IHDR) gives a size or a kind of picture that PNG does not have"},
    {"Missing PLTE", "an indexed picture without its palette (PLTE)"},
    {"Invalid palette", "its palette (PLTE) is not a whole number of colours, or more than 256"},
    {"ADLER32", "the picture's compressed data is damaged"},
    {"Decompression error", "the picture's compressed data is damaged"},
    {"incorrect header check", "the picture's compressed data is damaged"},
    {"incorrect data check", "the picture's compressed data is damaged"},
    {"invalid distance", "the picture's compressed data is damaged"},
    {"invalid block type", "the picture's compressed data is damaged"},
    {"invalid code", "the picture's compressed data is damaged"},
    {"invalid literal", "the picture's compressed data is damaged"},
    {"invalid stored block", "the picture's compressed data is damaged"},
    {"invalid bit length", "the picture's compressed data is damaged"},
    {"too many length or distance", "the picture's compressed data is damaged"},
    {"damaged LZ stream", "the picture's compressed data is damaged"},
    {"Extra compressed data", "there is more picture data than its size needs"},
    {"Too much image data", "there is more picture data than its size needs"},
    {"Too many IDATs", "there is more picture data than its size needs"},
    {"bad adaptive filter value", "a row of the picture names a filter that PNG does not have: "
                                  "the data is damaged"},
    {"PNG unsigned integer out of range", "a chunk's length is out of range: the file is "
                                          "damaged"},
    {"invalid chunk type", "a chunk's name is not four letters: the file is damaged, or not "
                           "all of it is a PNG"},
    {"unhandled critical chunk", "it has a chunk that the picture needs and PNG readers do not "
                                 "know"},
    {"chunk data is too large", "a chunk is larger than facetool reads"},
    {"exceeds memory limits", "a chunk is larger than facetool reads"},
    {"invalid with alpha channel", "a picture with an alpha channel may not have a tRNS chunk: "
                                   "the chunk is left out and each pixel's own alpha is used"},
    {"tRNS", "its transparency (tRNS) is left out: every pixel is taken as opaque"},
    {"gAMA", "its gamma is not used: pixels are taken as their values, as pixel art wants"},
    {"sRGB", "its colour space is not used: pixels are taken as their values"},
    // Colour profiles are never applied, so what libpng finds wrong in one changes nothing.
    {"iCCP", nullptr},
    {"profile", nullptr},
    {"cHRM", "its colour space is not used: pixels are taken as their values"},
};

// " (the cause)", "" when none is known; null when the message is left out.
const char* CauseOf(png_const_charp message, char* text, size_t size) {
    for (const PlainCause& entry : kCauses) {
        if (!std::strstr(message, entry.text)) continue;
        if (!entry.cause) return nullptr;
        std::snprintf(text, size, " (%s)", entry.cause);
        return text;
    }
    // An unknown message gets an empty string, not null, so that a warning without an entry here
    // is still shown in libpng's own words.
    return "";
}

// libpng requires that its error handler does not return, so this ends in a jump to the setjmp of
// ReadWith or WriteWith. A null cause, which silences a warning, here only drops the explanation:
// an error always keeps libpng's text.
void PngError(png_structp png, png_const_charp message) {
    char cause[200];
    const char* known = CauseOf(message, cause, sizeof(cause));
    std::snprintf(errorText, sizeof(errorText), "%s%s", message, known ? known : "");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp message) {
    char cause[200];
    const char* known = CauseOf(message, cause, sizeof(cause));
    if (known) ReportWarning(currentFile, "%s%s", message, known);
}

// The reading itself; the caller owns the structs so that a longjmp out of libpng leaves
// nothing behind but what png_destroy_read_struct frees.
bool ReadWith(png_structp png, png_infop info, FILE* file, int maxSide, PngPicture* picture) {
    // Every libpng error below lands here a second time. No local set after this point is read on
    // that path; what must survive, such as the pixel buffer, is kept in picture.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    picture->width = int(png_get_image_width(png, info));
    picture->height = int(png_get_image_height(png, info));
    int colourType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    picture->indexed = colourType == PNG_COLOR_TYPE_PALETTE;
    picture->bitDepth = bitDepth;
    png_fixed_point gamma = 0;
    // libpng gives gamma as an integer in units of 1/100000, so 0.45455 arrives as 45455; 0 stands
    // for a file without the chunk.
    picture->gamma = png_get_gAMA_fixed(png, info, &gamma) != 0 ? int(gamma) : 0;
    int intent = 0;
    picture->srgb = png_get_sRGB(png, info, &intent) != 0;
    png_charp profileName = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    picture->profileName[0] = 0;
    if (png_get_iCCP(png, info, &profileName, &compression, &profile, &profileLength) != 0 &&
        profileName)
        std::snprintf(picture->profileName, sizeof(picture->profileName), "%s", profileName);
    picture->colourCount = 0;
    // A tRNS chunk may be shorter than the palette, and entries it does not reach are opaque: with
    // a single value of 0, alpha[0] becomes 0 and alpha[1] to alpha[255] stay 255.
    std::memset(picture->alpha, 255, sizeof(picture->alpha));
    png_colorp plte = nullptr;
    int plteCount = 0;
    // An RGB picture may carry a PLTE too, as a mere suggestion; it is passed over, so colourCount
    // stays 0 for anything not indexed.
    if (picture->indexed && png_get_PLTE(png, info, &plte, &plteCount) != 0) {
        if (plteCount > 256) plteCount = 256;
        for (int i = 0; i < plteCount; ++i) {
            picture->colours[i][0] = plte[i].red;
            picture->colours[i][1] = plte[i].green;
            picture->colours[i][2] = plte[i].blue;
        }
        picture->colourCount = plteCount;
        png_bytep trns = nullptr;
        int trnsCount = 0;
        if (png_get_tRNS(png, info, &trns, &trnsCount, nullptr) != 0 && trns) {
            for (int i = 0; i < trnsCount && i < 256; ++i) picture->alpha[i] = trns[i];
        }
    }
    // Too large is not an error here: the result is true with the size, colours and alpha filled
    // in but pixels still null, so a caller must test pixels before using them. ReadPngPalette can
    // still take the table of such a picture.
    if (picture->width > maxSide || picture->height > maxSide) return true;

    if (picture->indexed) {
        // Indices of 1, 2 or 4 bits are spread to one byte each with their values unchanged: a
        // 4-bit byte 0x3A becomes 3 and 10.
        if (bitDepth < 8) png_set_packing(png);
    } else {
        // These steps bring every other kind to 8-bit red, green, blue, alpha: expanding widens
        // small grey depths and turns tRNS into alpha, stripping keeps the high byte of 16-bit
        // samples, and the last adds an alpha of 255 where there is none.
        png_set_expand(png);
        png_set_strip_16(png);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    // The transformations must all be set before this call, which settles the row layout that
    // png_get_rowbytes then reports.
    png_read_update_info(png, info);
    size_t rowBytes = size_t(picture->width) * (picture->indexed ? 1 : 4);
    // libpng writes its own row size into each row pointer, so a difference from the size used for
    // the allocation would overrun the buffer. A 16-pixel row is 16 bytes indexed and 64
    // otherwise.
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected pixel layout");
    // Stored in picture at once, so that ReadPng can free it when a later row fails and libpng
    // jumps out.
    picture->pixels = static_cast<uint8_t*>(std::malloc(rowBytes * picture->height));
    if (!picture->pixels) png_error(png, "out of memory");
    for (int y = 0; y < picture->height; ++y) rowPointers[y] = picture->pixels + y * rowBytes;
    png_read_image(png, rowPointers);
    // Reads on to IEND, so damage after the picture data also fails the read.
    png_read_end(png, nullptr);
    return true;
}

// libpng's output: the bytes go to the output file, whose failure Finish reports.
void WriteToOutput(png_structp png, png_bytep bytes, png_size_t count) {
    OutputWrite(static_cast<OutputFile*>(png_get_io_ptr(png)), bytes, count);
}
// A null flush function would make libpng install its default, which treats the io pointer as a
// FILE*; here it is an OutputFile.
void FlushNothing(png_structp) {}

// With rgb, rows go out as they are, 3 bytes a pixel, while the header still multiplies by scale:
// scale must then be 1, as WriteRgbPng passes it.
bool WriteWith(png_structp png, png_infop info, OutputFile* out, int width, int height, int scale,
               const uint8_t* pixels, const png_color* palette, bool transparentZero, bool rgb) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, WriteToOutput, FlushNothing);
    png_set_IHDR(png, info, uint32_t(width * scale), uint32_t(height * scale), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!rgb) {
        png_set_PLTE(png, info, palette, 256);
        png_byte transparent = 0;
        // One tRNS entry of 0 makes colour 0 fully transparent; the colours after it stay opaque.
        if (transparentZero) png_set_tRNS(png, info, &transparent, 1, nullptr);
    }
    png_write_info(png, info);
    if (rgb) {
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(pixels + size_t(y) * width * 3));
    } else {
        for (int y = 0; y < height; ++y) {
            const uint8_t* source = pixels + y * width;
            // Each pixel is repeated without blending: at scale 3, x 0 to 2 take source[0] and x 3
            // to 5 take source[1]. The finished row is then written scale times.
            for (int x = 0; x < width * scale; ++x) scaledRow[x] = source[x / scale];
            for (int copy = 0; copy < scale; ++copy) png_write_row(png, scaledRow);
        }
    }
    png_write_end(png, info);
    return true;
}

// True means that libpng raised no error, not that the bytes reached the file: WriteToOutput drops
// the result of OutputWrite, so the caller still has to finish the output and check that.
bool Write(OutputFile* out, int width, int height, int scale, const uint8_t* pixels,
           const png_color* palette, bool transparentZero, bool rgb) {
    currentFile = out->name;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers both failed allocations, as info stays null when png does; libpng's destroy functions
    // accept a null struct.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        ReportError(out->name, "out of memory");
        return false;
    }
    bool written =
        WriteWith(png, info, out, width, height, scale, pixels, palette, transparentZero, rgb);
    png_destroy_write_struct(&png, &info);
    if (!written) ReportError(out->name, "cannot write the PNG: %s", errorText);
    return written;
}

} // namespace

// After true the caller owns the pixels and gives them back with ReleasePng; after false there is
// nothing to release.
bool ReadPng(const char* name, int maxSide, PngPicture* picture) {
    currentFile = name;
    // Set before the first return, so pixels is never left undefined. The old pointer is
    // overwritten, not freed: a picture used again must be released first.
    picture->pixels = nullptr;
    FILE* file = std::fopen(name, "rb");
    if (!file) {
        ReportError(name, "cannot be opened: %s", std::strerror(errno));
        return false;
    }
    uint8_t signature[8] = {};
    size_t got = std::fread(signature, 1, sizeof(signature), file);
    // An empty file or one under 8 bytes is refused here too, as not a PNG rather than as a
    // damaged one.
    if (got != sizeof(signature) || png_sig_cmp(signature, 0, sizeof(signature)) != 0) {
        std::fclose(file);
        ReportError(name, "is not a PNG file");
        return false;
    }
    // libpng checks the signature itself and expects to start at the first byte.
    std::rewind(file);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(file);
        ReportError(name, "out of memory");
        return false;
    }
    bool read = ReadWith(png, info, file, maxSide, picture);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (!read) {
        // The error may have come after the pixels were allocated; when it came before, the
        // pointer is null and this does nothing.
        ReleasePng(picture);
        ReportError(name, "is a damaged PNG: %s", errorText);
    }
    return read;
}

void ReleasePng(PngPicture* picture) {
    std::free(picture->pixels);
    // Cleared so that a second release is harmless; size, colours and the other fields stay
    // readable.
    picture->pixels = nullptr;
}

// Takes one index byte a pixel, rows without padding, and always writes a table of 256 colours,
// used or not, so that each index keeps its colour.
bool WriteIndexedPng(OutputFile* out, int width, int height, int scale, const uint8_t* pixels,
                     const uint8_t colours[256][3], bool transparentZero) {
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i].red = colours[i][0];
        palette[i].green = colours[i][1];
        palette[i].blue = colours[i][2];
    }
    return Write(out, width, height, scale, pixels, palette, transparentZero, false);
}

bool WriteRgbPng(OutputFile* out, int width, int height, const uint8_t* pixels) {
    return Write(out, width, height, 1, pixels, nullptr, false, true);
}
