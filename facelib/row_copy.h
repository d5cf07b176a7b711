// Row copies: the rectangle copies of the renderer's show and restore passes, between pictures
// in the screen layout (320-byte rows, 64,000 bytes).
#pragma once

#include <cstdint>

// Copies height rows of width bytes, row r starting at byte base + r * 320, from source to
// target. Rows are copied top to bottom; bytes at or beyond the picture's end (64,000) are
// neither read nor written.
void CopyRect(uint8_t* target, const uint8_t* source, int32_t base, int width, int height);
