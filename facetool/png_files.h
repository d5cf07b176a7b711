// PNG files: reading a PNG's size, palette and pixels, and writing indexed and RGB PNGs, with
// libpng. Errors inside libpng become a message naming the file and a false result.
//
// State: none beyond the caller's PngPicture. Operations: called by the palette command (a PNG's
// palette), by export and import (faces as PNG) and by sheet (the contact sheet).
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
    uint8_t alpha[256]; // tRNS of an indexed PNG, 255 where the file gives none
    bool pixelsRead;    // false when only the header was wanted or the picture is too large
    // Indices (indexed) or red, green, blue, alpha (every other kind, converted), row by row.
    uint8_t pixels[kMaxFaceSide * kMaxFaceSide * 4];
};

// Reads the header and the palette, and the pixels when wantPixels and both sides are at most
// kMaxFaceSide. False (with a message) when the file cannot be read or is no PNG.
bool ReadPng(const char* name, bool wantPixels, PngPicture* picture);

// Writes an indexed PNG of width x height source pixels, each scaled to a scale x scale block,
// with 256 palette entries of 8-bit colours; colour 0 transparent when transparentZero.
bool WriteIndexedPng(OutputFile* out, int width, int height, int scale, const uint8_t* pixels,
                     const uint8_t colours[256][3], bool transparentZero);

// Writes an RGB PNG of width x height pixels, three bytes each, row by row.
bool WriteRgbPng(OutputFile* out, int width, int height, const uint8_t* pixels);
