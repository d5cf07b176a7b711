// Noise: random dots onto the screen, then the screen into both buffers.
#include "show/noise.h"

#include <cstdint>
#include <cstring>

#include "facelib/display.h"
#include "platform/runtime.h"
#include "platform/video.h"

void ScatterNoise() {
    for (int32_t dot = 0; dot < kNoiseDots; ++dot) {
        uint8_t colour = uint8_t(Random(256));
        uint16_t column = Random(kScreenWidth);
        uint16_t row = Random(kScreenHeight);
        VideoMemory[row * kScreenWidth + column] = colour;
    }
    std::memcpy(BackBuffer, VideoMemory, kScreenBytes);
    std::memcpy(WorkBuffer, VideoMemory, kScreenBytes);
}
