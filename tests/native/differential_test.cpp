// Native code against the interpreter: every routine, wherever it is drawn, must leave exactly
// the bytes that RunRecords leaves, and never touch a byte outside the rectangle's buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "facelib/display.h"
#include "facelib/native_code.h"
#include "facelib/renderer.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "tests/native/records.h"

namespace {

constexpr int kGuard = 4096; // bytes watched on each side of the 64,000-byte picture

// The picture with a guard on each side, filled with a pattern that no face draws alike.
const std::vector<uint8_t>& GuardedPattern() {
    static std::vector<uint8_t> pattern = [] {
        std::vector<uint8_t> bytes(64000 + 2 * kGuard);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t((i * 2654435761u) >> 24);
        return bytes;
    }();
    return pattern;
}

// Draws one routine both ways at base, which keeps the face's rectangle inside the picture.
void ExpectSameDrawing(const std::vector<uint8_t>& routine, int32_t base) {
    NativeRoutine native = TranslateRecords(routine.data());
    ASSERT_NE(native, nullptr);
    std::vector<uint8_t> byNative = GuardedPattern();
    std::vector<uint8_t> byRecords = GuardedPattern();
    native(byNative.data() + kGuard + base);
    RunRecords(routine.data(), byRecords.data() + kGuard, base);
    EXPECT_TRUE(byNative == byRecords);
    ReleaseNativeCode();
}

// The whole routine, rows below the picture included, into a buffer that holds every
// displacement: each record's colour lands at its displacement and nothing else changes.
void ExpectWholeRoutineDrawn(const std::vector<uint8_t>& routine) {
    NativeRoutine native = TranslateRecords(routine.data());
    ASSERT_NE(native, nullptr);
    std::vector<uint8_t> drawn(65536 + 2 * kGuard, 0x33);
    std::vector<uint8_t> expected = drawn;
    for (size_t r = 0; routine[r] != kRoutineEnd; r += kRecordBytes)
        expected[kGuard + (routine[r + 2] | routine[r + 3] << 8)] = routine[r + 4];
    native(drawn.data() + kGuard);
    EXPECT_TRUE(drawn == expected);
    ReleaseNativeCode();
}

TEST(NativeCode, RunsOfEveryLengthAtEveryKindOfDisplacement) {
    // One run per routine, of each length 1..255, starting where short displacements end (127,
    // 128), at 0, and far into a tall face; solid, striped and high-byte colours.
    for (uint32_t start : {0u, 100u, 127u, 128u, 320u * 150 + 3}) {
        for (int length = 1; length <= 255; ++length) {
            for (int pattern = 0; pattern < 3; ++pattern) {
                SCOPED_TRACE(testing::Message() << "start " << start << " length " << length
                                                << " pattern " << pattern);
                std::vector<uint8_t> routine;
                for (int k = 0; k < length; ++k) {
                    uint32_t disp = start + uint32_t(k);
                    uint8_t colour = pattern == 0   ? 7
                                     : pattern == 1 ? uint8_t(1 + k % 3)
                                                    : uint8_t(0x80 + k % 0x7F);
                    routine.insert(routine.end(),
                                   {kStoreOpcode, kStoreAddressing, uint8_t(disp & 0xFF),
                                    uint8_t(disp >> 8), colour});
                }
                routine.push_back(kRoutineEnd);
                ExpectSameDrawing(routine, 64000 - int32_t(start) - 320);
                if (HasFatalFailure()) return;
            }
        }
    }
}

TEST(NativeCode, RandomFacesAtRandomPlacesInsideThePicture) {
    std::mt19937 rng(20261222);
    for (int trial = 0; trial < 300; ++trial) {
        int width =
            trial < 4 ? (trial % 2 ? 255 : 1) : std::uniform_int_distribution<int>(1, 255)(rng);
        int height =
            trial < 4 ? (trial < 2 ? 1 : 255) : std::uniform_int_distribution<int>(1, 255)(rng);
        std::vector<uint8_t> pixels = RandomFace(rng, width, height);
        std::vector<uint8_t> routine = BuildRecords(width, height, pixels);
        // Rows past 199 can never be inside the picture; draw the rows that can be.
        int rows = std::min(height, 200);
        int maxY = 200 - rows;
        int y = std::uniform_int_distribution<int>(0, maxY)(rng);
        int x = std::uniform_int_distribution<int>(0, 319)(rng);
        if (y == maxY && x + width > 320) x = 320 - width; // last byte at most 63,999
        std::vector<uint8_t> visible(pixels.begin(), pixels.begin() + ptrdiff_t(rows) * width);
        std::vector<uint8_t> shown = BuildRecords(width, rows, visible);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << width << "x" << height
                                        << " at " << x << "," << y);
        ExpectSameDrawing(shown, y * 320 + x);
        if (HasFatalFailure()) return;
        ExpectWholeRoutineDrawn(routine);
    }
}

// Through the renderer: random faces, and actors anywhere whose top-left byte is in the
// picture, clipped ones included; native code on and off give the same frame.
class RendererDifferential : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetPcForTest(1);
        SetExitTrap(true);
    }
    void TearDown() override {
        SetNativeCodeEnabled(true);
        SetExitTrap(false);
        ReleaseNativeCode();
        HeapReleaseAllForTest();
    }
};

struct Frame {
    std::vector<uint8_t> screen, work;
};

Frame DrawFrame(bool native, const std::vector<uint8_t>& background) {
    SetNativeCodeEnabled(native);
    CompileFaces();
    std::memcpy(WorkBuffer, background.data(), 64000);
    std::memcpy(BackBuffer, background.data(), 64000);
    std::memset(VideoMemory, 3, 64000);
    RenderFrame();
    return {{VideoMemory, VideoMemory + 64000}, {WorkBuffer, WorkBuffer + 64000}};
}

TEST_F(RendererDifferential, NativeAndRecordsComposeTheSameFrames) {
    std::mt19937 rng(77);
    for (int trial = 0; trial < 40; ++trial) {
        HeapReleaseAllForTest();
        ReleaseNativeCode();
        FaceGraphicsStartup();
        std::vector<std::vector<uint8_t>> pixels;
        std::vector<FaceImage> images(8);
        for (int f = 0; f < 8; ++f) {
            int width = std::uniform_int_distribution<int>(1, 255)(rng);
            int height = std::uniform_int_distribution<int>(1, 255)(rng);
            std::vector<uint8_t> p = RandomFace(rng, width, height);
            pixels.push_back(std::move(p));
            images[f] = {uint8_t(width), uint8_t(height), pixels.back().data()};
            FaceTable[f] = &images[f];
        }
        FaceCount = 8;
        DrawCount = 12;
        for (int i = 0; i < DrawCount; ++i) {
            int16_t x = int16_t(rng() % 320), y = int16_t(rng() % 200);
            ActorTable[i] = {int16_t(rng() % 8), uint8_t(rng() % 4 != 0), x, y};
        }
        std::vector<uint8_t> background(64000);
        for (auto& b : background) b = uint8_t(rng());
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        Frame native = DrawFrame(true, background);
        ASSERT_NE(TranslateRecords(CompiledTable[0]), nullptr);
        Frame records = DrawFrame(false, background);
        EXPECT_TRUE(native.screen == records.screen);
        EXPECT_TRUE(native.work == background);
        EXPECT_TRUE(records.work == background);
    }
}

} // namespace
