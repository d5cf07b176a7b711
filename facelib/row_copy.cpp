#include "facelib/row_copy.h"

#include <cstring>

namespace {
constexpr int32_t kPictureBytes = 64000;
constexpr int32_t kRowBytes = 320;
} // namespace

void CopyRect(uint8_t* target, const uint8_t* source, int32_t base, int width, int height) {
    for (int r = 0; r < height; ++r) {
        int32_t start = base + r * kRowBytes;
        if (start >= kPictureBytes) break;
        int32_t count = width;
        if (start + count > kPictureBytes) count = kPictureBytes - start;
        std::memcpy(target + start, source + start, size_t(count));
    }
}
