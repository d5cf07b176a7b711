// Build-time tool: finds the classic 8 x 8 PC character font (256 glyphs, 2,048 bytes) in a VGA
// BIOS image and writes it as a C++ source file defining Font8x8.
//
// Usage: extract_font BIOS_IMAGE OUTPUT.cpp
// The table is found by the glyph of character 1 (the smiley) right after the 8 zero bytes of
// character 0, and checked against the glyphs of 'A' and '0'.
#include <cstdio>
#include <cstring>

namespace {

const unsigned char kSmiley[8] = {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E};
const unsigned char kLetterA[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
const unsigned char kDigitZero[8] = {0x7C, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0x7C, 0x00};
const unsigned char kSpace[8] = {0, 0, 0, 0, 0, 0, 0, 0};

unsigned char Image[1 << 20];

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: extract_font BIOS_IMAGE OUTPUT.cpp\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "extract_font: cannot read %s\n", argv[1]);
        return 1;
    }
    size_t size = std::fread(Image, 1, sizeof Image, in);
    std::fclose(in);

    long found = -1;
    for (size_t at = 0; at + 2048 <= size; ++at) {
        if (std::memcmp(Image + at, kSpace, 8) != 0) continue;
        if (std::memcmp(Image + at + 8, kSmiley, 8) != 0) continue;
        if (std::memcmp(Image + at + 'A' * 8, kLetterA, 8) != 0) continue;
        if (std::memcmp(Image + at + '0' * 8, kDigitZero, 8) != 0) continue;
        if (std::memcmp(Image + at + ' ' * 8, kSpace, 8) != 0) continue;
        found = long(at);
        break;
    }
    if (found < 0) {
        std::fprintf(stderr, "extract_font: no 8 x 8 PC font found in %s\n", argv[1]);
        return 1;
    }

    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "extract_font: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "// Generated at build time by extract_font from %s. Do not edit.\n",
                 argv[1]);
    std::fprintf(out, "#include \"platform/font.h\"\n\nconst uint8_t Font8x8[2048] = {\n");
    for (int glyph = 0; glyph < 256; ++glyph) {
        std::fprintf(out, "   ");
        for (int row = 0; row < 8; ++row)
            std::fprintf(out, " 0x%02X,", Image[found + glyph * 8 + row]);
        std::fprintf(out, " // %d\n", glyph);
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
