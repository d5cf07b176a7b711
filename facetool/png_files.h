// PNG files: reading a PNG's size, palette and pixels, and writing indexed and RGB PNGs, with
// libpng. Errors inside libpng become a message naming the file, libpng's own words followed by
// their cause in plain words, and a false result. Gamma, colour profiles and colour spaces are
// not applied: pixels are taken as their values, as pixel art drawn in a palette wants.
//
// State: none beyond the caller's PngPicture.
#pragma once

#include <cstdint>

#include "facetool/output_file.h"

constexpr int kMaxFaceSide = 255; // a face's width and height are single bytes

struct PngPicture {
    int width;
    int height;
    bool indexed;    // colour type palette: pixels hold indices, one byte each
    int colourCount; // PLTE entries, 0 when the PNG has no palette of its own
    uint8_t colours[256][3];
    uint8_t alpha[256];   // tRNS of an indexed PNG, 255 where the file gives none
    int bitDepth;         // bits a sample in the file (pixels are read as 8-bit all the same)
    int gamma;            // gAMA times 100000, 0 without one (1.0 is linear light)
    bool srgb;            // an sRGB chunk says the picture is in sRGB
    char profileName[80]; // the name of its colour profile (iCCP), "" without one
    // Indices (indexed) or red, green, blue, alpha (every other kind, converted), row by row;
    // taken with malloc by ReadPng, null when the pixels were not read.
    uint8_t* pixels;
};

// Reads the header and the palette, and the pixels when both sides are at most maxSide (0: the
// header only). False (with a message) when the file cannot be read or is no PNG.
bool ReadPng(const char* name, int maxSide, PngPicture* picture);

// Frees the pixels that ReadPng took.
void ReleasePng(PngPicture* picture);

// Writes an indexed PNG of width x height source pixels, each scaled to a scale x scale block,
// with 256 palette entries of 8-bit colours; colour 0 transparent when transparentZero.
bool WriteIndexedPng(OutputFile* out, int width, int height, int scale, const uint8_t* pixels,
                     const uint8_t colours[256][3], bool transparentZero);

// Writes an RGB PNG of width x height pixels, three bytes each, row by row.
bool WriteRgbPng(OutputFile* out, int width, int height, const uint8_t* pixels);
