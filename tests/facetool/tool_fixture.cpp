// What the facetool tests share: running the tool, sample files, and PNGs through libpng.
#include "tests/facetool/tool_fixture.h"

#include <png.h>

#include <cstdio>

// Builds test files and reads pictures back, with TestPng as the form shared by writer and reader:
// one byte a pixel when indexed, four when RGBA. A libpng error in either direction jumps back to
// the setjmp, where the structs are freed and the file closed; the writer then fails the test and
// the reader returns false. The palette and face helpers only build bytes in memory and leave the
// saving to the caller.
void WriteTestPng(const std::string& path, const TestPng& png) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(write);
    std::vector<png_color> colours; // before setjmp: a longjmp must not cross its lifetime
    if (setjmp(png_jmpbuf(write))) {
        png_destroy_write_struct(&write, &info);
        std::fclose(file);
        FAIL() << "libpng could not write " << path;
    }
    png_init_io(write, file);
    png_set_check_for_invalid_index(write, 0); // a test may write an index outside the PLTE
    png_set_IHDR(write, info, png.width, png.height, 8,
                 png.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (png.indexed) {
        // Only whole entries count: 7 palette bytes give two colours and the last byte is dropped.
        for (size_t i = 0; i + 2 < png.palette.size(); i += 3)
            colours.push_back({png.palette[i], png.palette[i + 1], png.palette[i + 2]});
        png_set_PLTE(write, info, colours.data(), int(colours.size()));
        if (!png.alpha.empty())
            png_set_tRNS(write, info, png.alpha.data(), int(png.alpha.size()), nullptr);
    }
    png_write_info(write, info);
    // Rows lie in pixels without padding, so pixels must hold height times this many bytes; an
    // RGBA row 5 wide takes 20.
    int rowBytes = png.width * (png.indexed ? 1 : 4);
    for (int y = 0; y < png.height; ++y)
        png_write_row(write, png.pixels.data() + size_t(y) * rowBytes);
    png_write_end(write, info);
    png_destroy_write_struct(&write, &info);
    std::fclose(file);
}

bool ReadTestPng(const std::string& path, TestPng* png) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(read);
    std::vector<png_bytep> rows; // before setjmp: a longjmp must not cross its lifetime
    if (setjmp(png_jmpbuf(read))) {
        png_destroy_read_struct(&read, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(read, file);
    png_read_info(read, info);
    png->width = int(png_get_image_width(read, info));
    png->height = int(png_get_image_height(read, info));
    png->indexed = png_get_color_type(read, info) == PNG_COLOR_TYPE_PALETTE;
    // The caller may pass a TestPng used before; an RGBA picture must not keep an older palette or
    // alpha.
    png->palette.clear();
    png->alpha.clear();
    if (png->indexed) {
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(read, info, &colours, &count);
        for (int i = 0; i < count; ++i) {
            png->palette.push_back(colours[i].red);
            png->palette.push_back(colours[i].green);
            png->palette.push_back(colours[i].blue);
        }
        png_bytep trns = nullptr;
        int trnsCount = 0;
        // Without a tRNS chunk the call returns 0 and alpha stays empty. The arrays belong to
        // libpng, so they are copied before the structs are destroyed.
        if (png_get_tRNS(read, info, &trns, &trnsCount, nullptr) != 0)
            png->alpha.assign(trns, trns + trnsCount);
        // Indices of 1, 2 or 4 bits are spread to one byte each, their values unchanged.
        png_set_packing(read);
    } else {
        png_set_expand(read);
        png_set_strip_16(read);
        png_set_gray_to_rgb(read);
        // Expanding has already turned a tRNS into alpha, so only pictures still lacking alpha get
        // the opaque 0xff.
        png_set_add_alpha(read, 0xff, PNG_FILLER_AFTER);
    }
    // Must follow the transformations and precede the row size, which would otherwise describe the
    // rows as stored.
    png_read_update_info(read, info);
    size_t rowBytes = png_get_rowbytes(read, info);
    png->pixels.assign(rowBytes * png->height, 0);
    for (int y = 0; y < png->height; ++y) rows.push_back(png->pixels.data() + y * rowBytes);
    // Reads the whole picture at once so that libpng can combine the passes of an interlaced file.
    png_read_image(read, rows.data());
    png_destroy_read_struct(&read, &info, nullptr);
    std::fclose(file);
    return true;
}

// The first two components hold the low and the high six bits of k, so no two colours agree; k =
// 70 gives (6, 17, 19).
std::vector<uint8_t> SamplePalette() {
    std::vector<uint8_t> palette(768);
    for (int k = 0; k < 256; ++k) {
        palette[3 * k] = uint8_t(k % 64);
        palette[3 * k + 1] = uint8_t(k / 4);
        palette[3 * k + 2] = uint8_t((k * 13 + 5) % 64);
    }
    return palette;
}

// Each size is kept in one byte, and the pixel count is not compared with them, so a file shorter
// or longer than its sizes can be made.
std::vector<uint8_t> FaceBytes(int width, int height, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> bytes(2 + pixels.size());
    bytes[0] = uint8_t(width);
    bytes[1] = uint8_t(height);
    for (size_t i = 0; i < pixels.size(); ++i) bytes[2 + i] = pixels[i];
    return bytes;
}
