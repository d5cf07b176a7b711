// Test support: plays a GIF back frame by frame, as a viewer shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GifFrame {
    std::vector<uint8_t> rgb; // the whole 320 x 200 picture after this image, red, green, blue
    int delay;                // hundredths of a second
};

// The pictures of a 320 x 200 GIF in order; records failures as test failures. *aspectByte
// gets the GIF's pixel aspect byte.
std::vector<GifFrame> PlayGif(const std::string& path, int* aspectByte);
