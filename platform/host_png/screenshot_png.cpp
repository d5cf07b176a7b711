// PNG screenshots: the frame buffer as an 8-bit indexed PNG in the DAC's colours.
#include "platform/host_png/screenshot_png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host.h"
#include "platform/video.h"

bool WriteScreenshotPng(const char* path) {
    std::FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::fprintf(stderr, "%s: cannot write the screenshot: %s\n", path, std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        std::fprintf(stderr, "%s: cannot write the screenshot\n", path);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    uint8_t rgb[768];
    DacToRgb8(rgb);
    png_color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
    png_set_PLTE(png, info, colours, 256);
    // On a 4:3 monitor a 320 x 200 pixel is 1.2 times as tall as it is wide: 6 pixels per unit
    // across for every 5 down.
    png_set_pHYs(png, info, 6, 5, PNG_RESOLUTION_UNKNOWN);
    png_write_info(png, info);
    for (int y = 0; y < kScreenHeight; ++y) png_write_row(png, VideoMemory + y * kScreenWidth);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "%s: cannot write the screenshot\n", path);
        return false;
    }
    return true;
}
