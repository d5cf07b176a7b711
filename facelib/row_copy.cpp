// Row copies: each row is moved by a few unaligned fixed-size loads and stores instead of a
// general-purpose call. Widths of 16 and more take 16-byte chunks with the last chunk ending
// exactly at the row's end (overlapping the one before it); narrower rows take two overlapping
// moves of 8, 4 or 2 bytes. The width class is chosen once per rectangle, not per row.
#include "facelib/row_copy.h"

#include <cstring>

#include "platform/video.h"

namespace {

// Fixed-size moves; memcpy of a constant size compiles to one load and one store.
template <int N> inline void Move(uint8_t* target, const uint8_t* source) {
    uint8_t chunk[N];
    std::memcpy(chunk, source, N);
    std::memcpy(target, chunk, N);
}

// Rows of 16 * (chunks - 1) + 1 .. 16 * chunks bytes, chunks being 1..16.
template <int Chunks>
void CopyWideRows(uint8_t* target, const uint8_t* source, int width, int rows) {
    int last = width - 16;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < Chunks - 1; ++c) Move<16>(target + 16 * c, source + 16 * c);
        Move<16>(target + last, source + last);
        target += kScreenWidth;
        source += kScreenWidth;
    }
}

// Rows of N .. 2 * N - 1 bytes (N = 8, 4, 2) by two overlapping moves of N bytes.
template <int N> void CopyNarrowRows(uint8_t* target, const uint8_t* source, int width, int rows) {
    int last = width - N;
    for (int r = 0; r < rows; ++r) {
        Move<N>(target, source);
        Move<N>(target + last, source + last);
        target += kScreenWidth;
        source += kScreenWidth;
    }
}

void CopyByteRows(uint8_t* target, const uint8_t* source, int rows) {
    for (int r = 0; r < rows; ++r) target[r * kScreenWidth] = source[r * kScreenWidth];
}

// Any rows of width bytes, every byte of them inside the picture.
void CopyRows(uint8_t* target, const uint8_t* source, int width, int rows) {
    if (rows <= 0 || width <= 0) return;
    if (width >= 16) {
        switch ((width + 15) / 16) {
        case 1:
            CopyWideRows<1>(target, source, width, rows);
            return;
        case 2:
            CopyWideRows<2>(target, source, width, rows);
            return;
        case 3:
            CopyWideRows<3>(target, source, width, rows);
            return;
        case 4:
            CopyWideRows<4>(target, source, width, rows);
            return;
        case 5:
            CopyWideRows<5>(target, source, width, rows);
            return;
        case 6:
            CopyWideRows<6>(target, source, width, rows);
            return;
        case 7:
            CopyWideRows<7>(target, source, width, rows);
            return;
        case 8:
            CopyWideRows<8>(target, source, width, rows);
            return;
        default:
            for (int r = 0; r < rows; ++r)
                std::memcpy(target + r * kScreenWidth, source + r * kScreenWidth, size_t(width));
            return;
        }
    }
    if (width >= 8) return CopyNarrowRows<8>(target, source, width, rows);
    if (width >= 4) return CopyNarrowRows<4>(target, source, width, rows);
    if (width >= 2) return CopyNarrowRows<2>(target, source, width, rows);
    CopyByteRows(target, source, rows);
}

} // namespace

void CopyRect(uint8_t* target, const uint8_t* source, int32_t base, int width, int height) {
    if (width <= 0 || height <= 0 || base < 0 || base >= kScreenBytes) return;
    // FIDELITY 16: rows that end inside the picture go through the fast copies; a row that
    // passes its end is cut there, and no row after it starts inside the picture.
    int32_t fullRows = 0;
    if (base + width <= kScreenBytes) fullRows = (kScreenBytes - base - width) / kScreenWidth + 1;
    if (fullRows > height) fullRows = height;
    CopyRows(target + base, source + base, width, fullRows);
    int32_t start = base + fullRows * kScreenWidth;
    if (fullRows < height && start < kScreenBytes)
        std::memcpy(target + start, source + start, size_t(kScreenBytes - start));
}
