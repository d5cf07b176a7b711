// Fixture for the in-process tests of the editor's commands: a fresh headless PC with the exit
// trap set, the face graphics unit and EditorStartup, and helpers to fill and read planes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "editor/screen.h"
#include "editor/slots.h"
#include "facelib/display.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "tests/editor/editor_harness.h"

class EditorCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetPcForTest(1);
        SetExitTrap(true);
        FaceGraphicsStartup();
        EditorStartup();
    }
    void TearDown() override {
        SetExitTrap(false);
        HeapReleaseAllForTest();
    }
};

using PlaneBytes = std::vector<uint8_t>;

inline uint8_t* Plane(int slot = -1) {
    return Slots[slot < 0 ? CurrentSlot : slot].plane;
}

inline PlaneBytes PlaneCopy(const uint8_t* plane) {
    return PlaneBytes(plane, plane + kPlaneBytes);
}

inline uint8_t At(const PlaneBytes& plane, int r, int c) {
    return plane[r * kPlaneStride + c];
}

// Fills the whole current plane (also beyond the image) with Pattern, sets the size and the view
// and redraws, which trims the first 80 columns and rows to the image as the editor keeps them.
inline void PrepareSlot(int sx, int sy, int viewX = 0, int viewY = 0) {
    FillPlaneWithPattern(Plane());
    Slots[CurrentSlot].sx = uint8_t(sx);
    Slots[CurrentSlot].sy = uint8_t(sy);
    Slots[CurrentSlot].viewX = uint8_t(viewX);
    Slots[CurrentSlot].viewY = uint8_t(viewY);
    RedrawSlot();
}

// ScratchPlane filled with a value no command writes there in these tests' images.
constexpr uint8_t kScratchMark = 0xEE;
inline void MarkScratch() {
    std::memset(ScratchPlane, kScratchMark, kPlaneBytes);
}

// Whether a plane cell lies in the part a redraw trims: the first 80 columns and rows, outside
// the image.
inline bool TrimmedCell(int sx, int sy, int r, int c) {
    return r < 80 && c < 80 && (r >= sy || c >= sx);
}
