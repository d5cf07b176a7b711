// Palettes of 8-bit colours for the facetool tests, and the rewrites of an indexed PNG that the
// tools people use make (a table of the colours used, sorted or in order of use; RGB pixels).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tests/facetool/tool_fixture.h"

// ImageMagick's convert (the imagemagick package).
constexpr const char* kConvert = "/usr/bin/convert";

using TestColours = std::vector<std::array<int, 3>>;

struct TestPalette {
    std::string name;           // a file name whose extension gives its format
    std::vector<uint8_t> bytes; // the file
    TestColours colours;        // its colours, in order
};

// A 16-colour GIMP palette like the Paintjet one GIMP ships: 8-bit values off the show's levels
// (14 of its colours), and colours 9 to 15 the same as 1 to 7.
std::string PaintjetText();
TestColours PaintjetColours();

// A colour table (.act) of 256 different 8-bit colours, most of them off the levels.
std::vector<uint8_t> WidePalette();

// Palettes in every format that facetool reads 8-bit colours from: GIMP (RGB and RGBA), JASC,
// colour tables (with and without a count) and a raw NES palette.
std::vector<TestPalette> FixturePalettes();

// The colours of a GIMP palette's text.
TestColours GimpColours(const std::string& text);

// An indexed PNG with its table made of the colours its pixels use, each once: sorted by value
// (as pngquant and ImageMagick write it) or in the order the pixels first use them (as
// zopflipng and optipng do).
TestPng TableOfUsedColours(const TestPng& png, bool sorted);

// An indexed PNG as RGBA pixels (as PIL, GIMP and ImageMagick write it to RGB).
TestPng AsRgba(const TestPng& png);
