// Test support: GIF playback with giflib.
#include "tests/window/gif_playback.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

// The images are painted one after another onto a canvas that is never cleared, and each GifFrame
// takes a full copy of what has built up so far. The checks are EXPECTs because ASSERT needs a
// function returning void, so the code returns or breaks by itself where it has no GIF or no
// colour map.
std::vector<GifFrame> PlayGif(const std::string& path, int* aspectByte) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    EXPECT_NE(gif, nullptr) << path << ": " << GifErrorString(error);
    if (!gif) return {};
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 320);
    EXPECT_EQ(gif->SHeight, 200);
    *aspectByte = gif->AspectByte;
    std::vector<uint8_t> canvas(64000 * 3, 0);
    std::vector<GifFrame> frames;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        EXPECT_NE(map, nullptr);
        if (!map) break;
        EXPECT_EQ(map->ColorCount, 256);
        GraphicsControlBlock control;
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        const GifImageDesc& d = image.ImageDesc;
        EXPECT_TRUE(d.Left >= 0 && d.Top >= 0 && d.Left + d.Width <= 320 &&
                    d.Top + d.Height <= 200);
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                uint8_t index = image.RasterBits[y * d.Width + x];
                // Without a transparent colour giflib gives -1, which no uint8_t index equals.
                if (index == control.TransparentColor) continue; // the picture below shows
                // Pixel (10, 2) of an image at Left 5, Top 1 lands in row 3, column 15: (3 * 320 +
                // 15) * 3 = byte 2925.
                uint8_t* to = &canvas[size_t(((d.Top + y) * 320 + d.Left + x) * 3)];
                to[0] = map->Colors[index].Red;
                to[1] = map->Colors[index].Green;
                to[2] = map->Colors[index].Blue;
            }
        frames.push_back(GifFrame{canvas, control.DelayTime});
    }
    DGifCloseFile(gif, &error);
    return frames;
}
