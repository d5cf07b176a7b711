// Fully opaque faces up to 255 x 255: every one compiles into a single heap block of its
// routine's length plus 5, its native code writes exactly what its records say, and a frame
// drawn with native code matches one drawn by the interpreter.
#include <algorithm>
#include <cstring>
#include <vector>

#include "facelib/display.h"
#include "facelib/native_code.h"
#include "facelib/renderer.h"
#include "platform/video.h"
#include "tests/show/show_fixture.h"

namespace {

class OpaqueFace : public ShowTest {
  protected:
    void TearDown() override {
        SetNativeCodeEnabled(true);
        ReleaseNativeCode();
        FaceTable[0] = nullptr; // the faces here live on the stack
        FaceCount = 0;
        DrawCount = 0;
        ShowTest::TearDown();
    }
};

// Every pixel opaque, in colours 1..250 that change from pixel to pixel.
std::vector<uint8_t> OpaquePixels(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height);
    for (size_t p = 0; p < pixels.size(); ++p) pixels[p] = uint8_t(1 + p % 250);
    return pixels;
}

// The routine compiled for the face: one record per pixel whose displacement fits 16 bits.
std::vector<uint8_t> ExpectedRoutine(int width, int height, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> routine;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            uint32_t displacement = uint32_t(row) * 320 + col;
            if (displacement > 0xFFFF) continue;
            routine.insert(routine.end(), {kStoreOpcode, kStoreAddressing, uint8_t(displacement),
                                           uint8_t(displacement >> 8), pixels[row * width + col]});
        }
    routine.push_back(kRoutineEnd);
    return routine;
}

// Runs the native code of a routine into a buffer that holds every 16-bit displacement, with
// guard bytes on both sides: each record's colour lands at its displacement, nothing else moves.
void ExpectNativeCodeWritesEveryRecord(const uint8_t* routine) {
    constexpr size_t kGuard = 4096;
    const NativeFace* native = TranslateRecords(routine);
    ASSERT_NE(native, nullptr);
    std::vector<uint8_t> drawn(65536 + 2 * kGuard, 0x33);
    std::vector<uint8_t> expected = drawn;
    for (const uint8_t* r = routine; r[0] != kRoutineEnd; r += kRecordBytes)
        expected[kGuard + (r[2] | r[3] << 8)] = r[4];
    RunNative(native, drawn.data() + kGuard, 65536);
    EXPECT_TRUE(drawn == expected);
}

TEST_F(OpaqueFace, CompilesIntoOneBlockAndNativeCodeMatchesItsRecords) {
    struct Case {
        int width, height;
        int records; // rows from 205 on lie past displacement 65,535 and get none
    };
    const Case cases[] = {{255, 255, 205 * 255},
                          {255, 205, 205 * 255},
                          {255, 200, 200 * 255},
                          {120, 120, 120 * 120},
                          {1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        StartPc(1);
        std::vector<uint8_t> pixels = OpaquePixels(c.width, c.height);
        FaceImage image = {uint8_t(c.width), uint8_t(c.height), pixels.data()};
        FaceTable[0] = &image;
        FaceCount = 1;
        uint32_t before = HeapUsed();
        CompileFaces();
        std::vector<uint8_t> expected = ExpectedRoutine(c.width, c.height, pixels);
        ASSERT_EQ(expected.size(), size_t(c.records) * kRecordBytes + 1);
        EXPECT_EQ(HeapUsed() - before, expected.size() + 5);
        ASSERT_NE(CompiledTable[0], nullptr);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), CompiledTable[0]));
        ExpectNativeCodeWritesEveryRecord(CompiledTable[0]);
        ReleaseNativeCode();
    }
}

// 65,025 records, as many as a 255 x 255 face has pixels, one run over consecutive bytes: the
// longest routine the build area holds.
TEST_F(OpaqueFace, NativeCodeTranslatesTheLongestRoutine) {
    std::vector<uint8_t> routine;
    for (uint32_t i = 0; i < 255 * 255; ++i)
        routine.insert(routine.end(), {kStoreOpcode, kStoreAddressing, uint8_t(i), uint8_t(i >> 8),
                                       uint8_t(1 + i % 255)});
    routine.push_back(kRoutineEnd);
    ExpectNativeCodeWritesEveryRecord(routine.data());
}

// A 255 x 200 face drawn at the top-left corner ends inside the buffers, so the frame runs its
// native code; it must show the face whole over the background, exactly as the interpreter does.
TEST_F(OpaqueFace, FramesMatchWithAndWithoutNativeCode) {
    std::vector<uint8_t> pixels = OpaquePixels(255, 200);
    std::vector<uint8_t> background(64000);
    for (size_t i = 0; i < background.size(); ++i) background[i] = uint8_t(i * 7 + 3);
    std::vector<uint8_t> screens[2];
    for (bool native : {true, false}) {
        StartPc(1);
        SetNativeCodeEnabled(native);
        FaceImage image = {255, 200, pixels.data()};
        FaceTable[0] = &image;
        FaceCount = 1;
        CompileFaces();
        std::memcpy(WorkBuffer, background.data(), 64000);
        std::memcpy(BackBuffer, background.data(), 64000);
        DrawCount = 1;
        ActorTable[0] = {0, 1, 0, 0};
        RenderFrame();
        screens[native].assign(VideoMemory, VideoMemory + 64000);
        EXPECT_TRUE(std::equal(background.begin(), background.end(), WorkBuffer));
        ReleaseNativeCode();
    }
    std::vector<uint8_t> expected(64000, 0);
    for (int row = 0; row < 200; ++row)
        std::copy_n(pixels.begin() + row * 255, 255, expected.begin() + row * 320);
    for (int row = 0; row < 200; ++row) {
        SCOPED_TRACE(row);
        // Only the face's rectangle is copied to the screen.
        ASSERT_TRUE(std::equal(expected.begin() + row * 320, expected.begin() + row * 320 + 255,
                               screens[1].begin() + row * 320));
    }
    EXPECT_TRUE(screens[0] == screens[1]);
}

} // namespace
