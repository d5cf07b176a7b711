// PNG screenshots: the frame buffer as an 8-bit indexed PNG in the DAC's colours.
#include "hosts/png/screenshot_png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "platform/video.h"

namespace {

// The PNG as libpng writes it; a 320 x 200 screen takes well under 100 KB.
struct PngBytes {
    uint8_t* bytes;
    size_t length;
    size_t capacity;
    // Set when the buffer cannot grow. Later writes are then dropped, and EncodeScreen returns
    // false at its end.
    bool failed;
};

void AddBytes(png_structp png, png_bytep bytes, png_size_t count) {
    PngBytes* out = static_cast<PngBytes*>(png_get_io_ptr(png));
    if (out->failed) return;
    if (out->length + count > out->capacity) {
        // Doubling keeps reallocations few: with 65,000 bytes held in 65,536, another 1,000 raise
        // the capacity to 131,072.
        size_t capacity = out->capacity ? out->capacity * 2 : 65536;
        while (capacity < out->length + count) capacity *= 2;
        // Kept apart from out->bytes, since a failed realloc leaves the old block allocated and
        // WriteScreenshotPng must still free it.
        uint8_t* grown = static_cast<uint8_t*>(std::realloc(out->bytes, capacity));
        if (!grown) {
            out->failed = true;
            return;
        }
        out->bytes = grown;
        out->capacity = capacity;
    }
    std::memcpy(out->bytes + out->length, bytes, count);
    out->length += count;
}

// Given to libpng because its default flush would treat the PngBytes pointer as a FILE.
void FlushNothing(png_structp) {}

bool EncodeScreen(PngBytes* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error handler set, libpng reports an error by jumping back here. A null png also
    // leaves info null, so setjmp is not reached without a valid struct.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AddBytes, FlushNothing);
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
    // Each pixel is one byte, a palette index, so the rows of video memory go to libpng as they
    // stand.
    for (int y = 0; y < kScreenHeight; ++y) png_write_row(png, VideoMemory + y * kScreenWidth);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return !out->failed;
}

} // namespace

int WriteScreenshotPng(const char* path, SafeWriteHow how) {
    PngBytes png = {};
    // Encoding comes before the safe write begins, so a failure here, reported as ENOMEM whatever
    // its cause, leaves the path untouched.
    int error = EncodeScreen(&png) ? 0 : ENOMEM;
    SafeWrite write;
    if (error == 0) error = SafeWriteBegin(&write, path, how);
    if (error == 0) {
        // Once begun, the write ends in either abandon or finish, and an error from finishing
        // becomes the result.
        error = SafeWriteAll(&write, png.bytes, png.length);
        if (error != 0)
            SafeWriteAbandon(&write);
        else
            error = SafeWriteFinish(&write);
    }
    // Reached on failure too: a partial buffer is released, and a null one does no harm.
    std::free(png.bytes);
    if (error != 0 && !(error == EEXIST && how == SafeWriteHow::CreateNew))
        std::fprintf(stderr, "%s: cannot write the screenshot: %s\n", path, std::strerror(error));
    return error;
}
