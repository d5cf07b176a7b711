// Palettes of 8-bit colours and PNG rewrites for the facetool tests.
#include "tests/facetool/palette_fixtures.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

// Nine different colours: entries 9 to 15 repeat 1 to 7. The precision test expects 14 of the 16
// to be rounded in a .col, so a changed value may change that count too.
const int kPaintjet[16][3] = {
    {0, 0, 0},       {244, 240, 232}, {168, 40, 56},  {40, 112, 72},
    {216, 192, 40},  {46, 40, 128},   {152, 72, 160}, {56, 160, 192},
    {130, 130, 130}, {244, 240, 232}, {168, 40, 56},  {40, 112, 72},
    {216, 192, 40},  {46, 40, 128},   {152, 72, 160}, {56, 160, 192},
};

// Copies the characters as they are, CR LF included and with no terminating zero, so the result is
// just what the file holds.
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

std::string PaintjetText() {
    std::string text = "GIMP Palette\nName: Paintjet\nColumns: 8\n#\n";
    for (const auto& rgb : kPaintjet)
        text += std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " +
                std::to_string(rgb[2]) + "\tUntitled\n";
    return text;
}

// Built from the same table as PaintjetText, so the text and the colours expected of it stay in
// step.
TestColours PaintjetColours() {
    TestColours colours;
    for (const auto& rgb : kPaintjet) colours.push_back({rgb[0], rgb[1], rgb[2]});
    return colours;
}

// Red is the index itself, which keeps all 256 colours different even though green wraps round:
// index 36 gives 255 and index 37 gives 6.
std::vector<uint8_t> WidePalette() {
    std::vector<uint8_t> act(768);
    for (int k = 0; k < 256; ++k) {
        act[3 * k] = uint8_t(k);
        act[3 * k + 1] = uint8_t((k * 7 + 3) % 256);
        act[3 * k + 2] = uint8_t(255 - k);
    }
    return act;
}

// Pairs each file's bytes with the colours a reader should find in it. Where the file holds more
// than that, as alpha values or entries past a count, the colours leave it out.
std::vector<TestPalette> FixturePalettes() {
    std::vector<TestPalette> palettes;
    palettes.push_back({"paintjet.gpl", Bytes(PaintjetText()), PaintjetColours()});

    std::vector<uint8_t> wide = WidePalette();
    TestColours wideColours;
    for (int k = 0; k < 256; ++k)
        wideColours.push_back({wide[3 * k], wide[3 * k + 1], wide[3 * k + 2]});
    palettes.push_back({"wide.act", wide, wideColours});

    TestColours few = {{0, 0, 0}, {255, 254, 253}, {1, 2, 3}, {127, 128, 129}, {66, 99, 201}};
    std::string rgba = "GIMP Palette\nName: alpha\nChannels: RGBA\n#\n";
    // The third line is the number of colours, taken from the list so that the two cannot differ.
    std::string jasc = "JASC-PAL\r\n0100\r\n" + std::to_string(few.size()) + "\r\n";
    for (const auto& rgb : few) {
        std::string values =
            std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]);
        // The fourth value is alpha; the expected colours are the same three values as without it.
        rgba += values + " 128 Half\n";
        jasc += values + "\r\n";
    }
    palettes.push_back({"alpha.gpl", Bytes(rgba), few});
    palettes.push_back({"jasc.pal", Bytes(jasc), few});

    std::vector<uint8_t> counted(wide);
    // Four bytes after the 768 of the table. The first two give the count, 12, high byte first, so
    // only the first 12 colours are expected although all 256 are there.
    counted.insert(counted.end(), {0, 12, 0xff, 0xff});
    palettes.push_back(
        {"counted.act", counted, TestColours(wideColours.begin(), wideColours.begin() + 12)});

    // Byte 300 is the start of colour 100, so the 192 bytes are the whole colours 100 to 163.
    // Their reds are above 63, so the file cannot pass for one in levels.
    std::vector<uint8_t> nes(wide.begin() + 300, wide.begin() + 300 + 192);
    TestColours nesColours;
    for (int k = 0; k < 64; ++k) nesColours.push_back({nes[3 * k], nes[3 * k + 1], nes[3 * k + 2]});
    palettes.push_back({"nes.raw", nes, nesColours});
    return palettes;
}

TestColours GimpColours(const std::string& text) {
    TestColours colours;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line); // "GIMP Palette"
    while (std::getline(lines, line)) {
        // getline leaves the CR of a CR LF line end, which would make an empty line look like a
        // colour.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // These header lines may come in any order; whatever is left after them is taken as a
        // colour.
        if (line.compare(start, 5, "Name:") == 0 || line.compare(start, 8, "Columns:") == 0 ||
            line.compare(start, 9, "Channels:") == 0)
            continue;
        std::istringstream numbers(line);
        std::array<int, 3> rgb = {};
        // Reading stops after three numbers, so an alpha value or a name later in the line is
        // ignored.
        numbers >> rgb[0] >> rgb[1] >> rgb[2];
        colours.push_back(rgb);
    }
    return colours;
}

// Collects the different colours that the pixels show, then gives each pixel its colour's place in
// the new table. The picture looks the same, but its indexes no longer follow the old table. The
// input must be indexed.
TestPng TableOfUsedColours(const TestPng& png, bool sorted) {
    // A colour with its alpha, as the table and tRNS give it.
    using Entry = std::array<uint8_t, 4>;
    // Alpha may cover only the start of the table; entries past its end are opaque, as in a PNG's
    // tRNS.
    auto entryOf = [&](uint8_t index) {
        Entry entry = {png.palette[3 * index], png.palette[3 * index + 1],
                       png.palette[3 * index + 2],
                       uint8_t(index < png.alpha.size() ? png.alpha[index] : 255)};
        return entry;
    };
    std::vector<Entry> used;
    // Entries are compared by value and not by index, so two indexes of the same colour and alpha
    // become one: of the Paintjet colours, 9 to 15 fall together with 1 to 7.
    for (uint8_t index : png.pixels)
        if (std::find(used.begin(), used.end(), entryOf(index)) == used.end())
            used.push_back(entryOf(index));
    // Sorts by red, then green, blue and alpha.
    if (sorted) std::sort(used.begin(), used.end());
    TestPng out = png;
    out.palette.clear();
    out.alpha.clear();
    bool anyAlpha = false;
    for (const Entry& entry : used) {
        out.palette.insert(out.palette.end(), entry.begin(), entry.begin() + 3);
        out.alpha.push_back(entry[3]);
        anyAlpha = anyAlpha || entry[3] != 255;
    }
    // Alpha is kept only when some entry is not opaque.
    if (!anyAlpha) out.alpha.clear();
    // Looks up the old pixels in the input, whose table is still whole. Each is found, since the
    // table was collected from them, and 8-bit indexes give at most 256 entries, so the new index
    // fits a byte.
    for (size_t p = 0; p < png.pixels.size(); ++p)
        out.pixels[p] =
            uint8_t(std::find(used.begin(), used.end(), entryOf(png.pixels[p])) - used.begin());
    return out;
}

// Starts from an empty picture and not a copy, so the table and its alpha are left behind and each
// pixel carries its own four bytes.
TestPng AsRgba(const TestPng& png) {
    TestPng out;
    out.width = png.width;
    out.height = png.height;
    for (uint8_t index : png.pixels)
        out.pixels.insert(out.pixels.end(),
                          {png.palette[3 * index], png.palette[3 * index + 1],
                           png.palette[3 * index + 2],
                           uint8_t(index < png.alpha.size() ? png.alpha[index] : 255)});
    return out;
}
