// A fresh headless PC for in-process tests of the face graphics unit: an empty heap, the exit
// trap set (so a run-time error ends the test's call instead of the process) and a temporary
// working folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "facelib/display.h"
#include "facelib/faces.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "tests/support/run_program.h"

class UnitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetPcForTest(1);
        SetExitTrap(true);
        FaceGraphicsStartup();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        oldDir = here;
        dir = MakeTempDir("facelib");
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(chdir(oldDir.c_str()), 0);
        SetExitTrap(false);
        SetHeapLimit(0);
    }

    // A face file in the working folder: width, height, then the pixels (or fewer bytes).
    void WriteFace(const std::string& name, int width, int height,
                   const std::vector<uint8_t>& pixels) {
        std::vector<uint8_t> bytes(pixels.size() + 2);
        bytes[0] = uint8_t(width);
        bytes[1] = uint8_t(height);
        std::copy(pixels.begin(), pixels.end(), bytes.begin() + 2);
        WriteFileBytes(dir + "/" + name, bytes);
    }
    void WriteSolidFace(const std::string& name, int width, int height, uint8_t colour) {
        WriteFace(name, width, height, std::vector<uint8_t>(size_t(width) * height, colour));
    }

    std::string oldDir;
    std::string dir;
};
