// Host picture: the frame buffer and the DAC to true colour, the overlay over it
// (host_picture.h).
#include "hosts/common/host_picture.h"

#include <cstring>

#include "hosts/common/host_overlay.h"
#include "hosts/help/help_overlay.h"
#include "platform/host.h"
#include "platform/video.h"

// Packs the 256 palette entries into a table of opaque colours once per call, so that each pixel
// then costs a single lookup. CurrentScreen can supply the matching pixels and palette.
void ComposePicture(const uint8_t* pixels, const uint8_t* rgb, uint32_t* out) {
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 |
                     rgb[i * 3 + 2];
    for (int i = 0; i < kScreenBytes; ++i) out[i] = colours[pixels[i]];
    if (const char* text = OverlayText()) DrawHelpOverlay(out, kScreenWidth, text);
}

// The caller gets a pointer, not a copy: in a graphics mode it follows later changes to
// VideoMemory. The black screen is static so that its pointer outlives the call.
void CurrentScreen(const uint8_t** pixels, uint8_t* rgb) {
    static const uint8_t kBlack[kScreenBytes] = {};
    if (GraphicsModeActive()) {
        DacToRgb8(rgb);
        *pixels = VideoMemory;
    } else {
        std::memset(rgb, 0, 768);
        *pixels = kBlack;
    }
}
