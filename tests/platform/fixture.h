// Test fixture for in-process tests of the PC model: a fresh headless platform with the exit
// trap set, so that a program end shows up as its exit code.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/font.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/model.h"
#include "platform/runtime.h"
#include "platform/testing.h"
#include "platform/video.h"

class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetPcForTest(1);
        SetExitTrap(true);
    }
    void TearDown() override {
        SetExitTrap(false);
        HeapReleaseAllForTest();
    }
};

inline void StartGraphics() {
    BiosSetMode(kModeGraphics);
    SetDirectVideo(false);
}

// Whether text cell (column, row) shows glyph character in colour, with background 0.
inline bool CellShows(int column, int row, uint8_t character, uint8_t colour) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool on = Font8x8[character * 8 + y] & (0x80 >> x);
            uint8_t pixel = VideoMemory[((row - 1) * 8 + y) * kScreenWidth + (column - 1) * 8 + x];
            if (pixel != (on ? colour : 0)) return false;
        }
    return true;
}
