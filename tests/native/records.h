// Store records built the way CompileFaces builds them, without the heap, so that faces of any
// density up to 255 x 255 can be translated; and random faces with runs of every length.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "facelib/renderer.h"

inline std::vector<uint8_t> BuildRecords(int width, int height,
                                         const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> routine;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            uint8_t v = pixels[size_t(row) * width + col];
            uint32_t disp = uint32_t(row * 320 + col);
            if (v == 0 || disp > 0xFFFF) continue;
            routine.insert(routine.end(), {kStoreOpcode, kStoreAddressing, uint8_t(disp & 0xFF),
                                           uint8_t(disp >> 8), v});
        }
    routine.push_back(kRoutineEnd);
    return routine;
}

// Rows of alternating opaque and transparent runs; the longest run is drawn per face, so that
// some faces are nearly solid, some speckled, and runs of every length turn up. Colours are
// random (solid runs, repeats and high bytes that do not fit a sign-extended immediate).
inline std::vector<uint8_t> RandomFace(std::mt19937& rng, int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height, 0);
    int longest = std::uniform_int_distribution<int>(1, width)(rng);
    bool solidColour = rng() % 3 == 0;
    uint8_t colour = uint8_t(1 + rng() % 255);
    for (int row = 0; row < height; ++row) {
        int col = 0;
        bool opaque = rng() % 2 == 0;
        while (col < width) {
            int run = std::uniform_int_distribution<int>(1, longest)(rng);
            for (int k = 0; k < run && col < width; ++k, ++col) {
                if (!solidColour) colour = uint8_t(1 + rng() % 255);
                if (opaque) pixels[size_t(row) * width + col] = colour;
            }
            opaque = !opaque;
        }
    }
    return pixels;
}
