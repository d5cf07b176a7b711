// What the facetool tests share: running facetool in a fresh folder, making face and palette
// files, and writing and reading PNGs with libpng independently of facetool's own PNG code.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

struct TestPng {
    int width = 0;
    int height = 0;
    bool indexed = false;
    std::vector<uint8_t> palette; // PLTE, 3 bytes an entry
    std::vector<uint8_t> alpha;   // tRNS of an indexed PNG
    std::vector<uint8_t> pixels;  // indices (indexed) or RGBA, row by row
};

// Writes an indexed PNG (when png.indexed; its indices may pass its PLTE) or an RGBA PNG.
void WriteTestPng(const std::string& path, const TestPng& png);
// Reads any PNG; indexed ones as indices with their PLTE and tRNS, others as RGBA.
bool ReadTestPng(const std::string& path, TestPng* png);

// A palette file of 256 different colours that use every level 0..63 in each component:
// colour k is (k % 64, k / 4, (13k + 5) % 64).
std::vector<uint8_t> SamplePalette();
// A face file: width, height, pixels.
std::vector<uint8_t> FaceBytes(int width, int height, const std::vector<uint8_t>& pixels);

class ToolTest : public ::testing::Test {
  protected:
    void SetUp() override { dir = MakeTempDir("facetool"); }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    ProgramRun Tool(const std::vector<std::string>& args) {
        return RunProgram(FACETOOL_PATH, args, dir);
    }
    std::string dir;
};
