// Shared by the show's tests: the DOS build's random generator, reimplemented to predict every
// draw, and a fresh headless PC for in-process runs of the show's start-up and frames.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "facelib/display.h"
#include "platform/heap.h"
#include "platform/testing.h"

struct Lcg {
    uint32_t seed;
    uint16_t Next(uint16_t n) {
        seed = seed * 134775813u + 1;
        return uint16_t((seed >> 16) % n);
    }
};

class ShowTest : public ::testing::Test {
  protected:
    void StartPc(uint32_t seed) {
        ResetPcForTest(seed);
        SetExitTrap(true);
        FaceGraphicsStartup();
    }
    void SetUp() override { StartPc(1); }
    void TearDown() override { SetExitTrap(false); }

    // Runs f with the working folder set to dir.
    template <typename F> void InFolder(const std::string& dir, F f) {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        f();
        ASSERT_EQ(chdir(here), 0);
    }
};
