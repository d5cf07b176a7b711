// PNG screenshots where libpng cannot be had (the web build: emscripten's ports cannot be
// fetched): the same 8-bit indexed PNG with all 256 DAC entries and the 4:3 pHYs chunk, its
// image data in stored (uncompressed) deflate blocks, so that it needs no zlib. Any PNG reader
// takes it; it is about 65 KB. FIDELITY 47: stored, not compressed.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/png/screenshot_png.h"
#include "platform/host.h"
#include "platform/video.h"

namespace {

uint32_t CrcTable[256];

uint32_t Crc(uint32_t crc, const uint8_t* bytes, size_t count) {
    if (CrcTable[1] == 0) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            CrcTable[n] = c;
        }
    }
    crc = ~crc;
    for (size_t i = 0; i < count; ++i) crc = CrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBig(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

// The PNG as it is made, then written whole through the safe write.
uint8_t Png[8 + 25 + 780 + 21 + 12 + 2 + 200 * (5 + 321) + 4 + 12];
uint32_t PngLength;

void Put(const void* bytes, uint32_t count) {
    std::memcpy(Png + PngLength, bytes, count);
    PngLength += count;
}

// One chunk: length, type, data, CRC of type and data.
void Chunk(const char type[4], const uint8_t* data, uint32_t length) {
    uint8_t head[8];
    PutBig(head, length);
    std::memcpy(head + 4, type, 4);
    uint8_t tail[4];
    PutBig(tail, Crc(Crc(0, head + 4, 4), data, length));
    Put(head, 8);
    if (length) Put(data, length);
    Put(tail, 4);
}

// The image data: each row a filter byte 0 and its 320 pixels, as a zlib stream of stored
// blocks (one per row, each at most 65,535 bytes) and the Adler-32 of the raw bytes.
constexpr uint32_t kRowBytes = 1 + kScreenWidth;
constexpr uint32_t kBlockBytes = 5 + kRowBytes;
constexpr uint32_t kDataBytes = 2 + kScreenHeight * kBlockBytes + 4;
uint8_t Data[kDataBytes];

uint32_t FillData() {
    uint32_t at = 0;
    Data[at++] = 0x78; // deflate, 32 KB window
    Data[at++] = 0x01; // no preset dictionary, fastest; (0x78 * 256 + 0x01) % 31 == 0
    uint32_t a = 1, b = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        Data[at++] = y == kScreenHeight - 1 ? 1 : 0; // the last block says so
        Data[at++] = uint8_t(kRowBytes);
        Data[at++] = uint8_t(kRowBytes >> 8);
        Data[at++] = uint8_t(~kRowBytes);
        Data[at++] = uint8_t(~kRowBytes >> 8);
        const uint8_t* row = VideoMemory + y * kScreenWidth;
        Data[at++] = 0;
        b = (b + a) % 65521;
        for (int x = 0; x < kScreenWidth; ++x) {
            Data[at++] = row[x];
            a = (a + row[x]) % 65521;
            b = (b + a) % 65521;
        }
    }
    PutBig(Data + at, (b << 16) | a);
    return at + 4;
}

} // namespace

int WriteScreenshotPng(const char* path, SafeWriteHow how) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[13] = {};
    PutBig(header, kScreenWidth);
    PutBig(header + 4, kScreenHeight);
    header[8] = 8; // bits per pixel
    header[9] = 3; // indexed colour
    uint8_t colours[768];
    DacToRgb8(colours);
    // On a 4:3 monitor a 320 x 200 pixel is 1.2 times as tall as it is wide: 6 pixels per unit
    // across for every 5 down.
    uint8_t aspect[9] = {};
    PutBig(aspect, 6);
    PutBig(aspect + 4, 5);
    uint32_t dataBytes = FillData();
    PngLength = 0;
    Put(kSignature, 8);
    Chunk("IHDR", header, 13);
    Chunk("PLTE", colours, 768);
    Chunk("pHYs", aspect, 9);
    Chunk("IDAT", Data, dataBytes);
    Chunk("IEND", nullptr, 0);
    SafeWrite write;
    int error = SafeWriteBegin(&write, path, how);
    if (error == 0) {
        error = SafeWriteAll(&write, Png, PngLength);
        if (error != 0)
            SafeWriteAbandon(&write);
        else
            error = SafeWriteFinish(&write);
    }
    if (error != 0 && !(error == EEXIST && how == SafeWriteHow::CreateNew))
        std::fprintf(stderr, "%s: cannot write the screenshot: %s\n", path, std::strerror(error));
    return error;
}
