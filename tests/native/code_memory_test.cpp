// Executable memory is sealed before it runs; where it is refused or native code is turned
// off, the interpreter draws the same frame.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "facelib/display.h"
#include "facelib/native_code.h"
#include "facelib/renderer.h"
#include "platform/code_memory.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "tests/native/records.h"

namespace {

// Runs faces through translation and rendering while switching the machine's support for native
// code on and off. The switches, face table and buffers are global, so each test starts from a
// reset PC and hands back the defaults. One test asks for the access rights of the pages behind a
// translated face; the other compares rendered frames with a picture worked out from the pixels.
class NativeFallback : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetPcForTest(1);
        SetExitTrap(true);
        FaceGraphicsStartup();
    }
    // Runs even when an ASSERT leaves a test early, so a refusal cannot leak into the next one.
    void TearDown() override {
        CodeMemoryRefuseForTest(false, false);
        SetNativeCodeEnabled(true);
        SetExitTrap(false);
        ReleaseNativeCode();
        HeapReleaseAllForTest();
    }
};

TEST_F(NativeFallback, CompiledCodeIsExecutableAndNeverWritable) {
    std::vector<uint8_t> pixels(40 * 40);
    // Every fifth pixel is 0, which breaks each row into short runs: pixel 7 is 8, pixel 10 is 0.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 5 ? 1 + i % 200 : 0);
    FaceImage face = {40, 40, pixels.data()};
    FaceTable[0] = &face;
    FaceCount = 1;
    CompileFaces();
    std::vector<uint8_t> routine = BuildRecords(40, 40, pixels);
    const NativeFace* native = TranslateRecords(routine.data());
    ASSERT_NE(native, nullptr);
    // Both start at the wrong answer, so a query that sets nothing cannot pass.
    bool writable = true, executable = false;
    ASSERT_TRUE(CodeMemoryPageAccess(NativeCodeAddress(native), &writable, &executable));
    EXPECT_FALSE(writable);
    EXPECT_TRUE(executable);
    // The row table in front of the code is sealed with it.
    ASSERT_TRUE(CodeMemoryPageAccess(native, &writable, &executable));
    EXPECT_FALSE(writable);
    // A block just taken is writable and not executable.
    uint8_t* block = CodeMemoryTake(100);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(CodeMemoryPageAccess(block, &writable, &executable));
    EXPECT_TRUE(writable);
    EXPECT_FALSE(executable);
    CodeMemoryRelease(block, 100);
    EXPECT_FALSE(CodeMemoryPageAccess(block, &writable, &executable));
}

TEST_F(NativeFallback, InterpreterDrawsWhenNativeCodeIsRefusedOrOff) {
    struct Case {
        const char* name;
        bool enabled, refuseTake, refuseSeal;
    };
    std::vector<uint8_t> pixels(50 * 40);
    // Every third pixel is 0; the rest are 9 to 108, never the background's 4.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 7) % 3 ? 9 + i % 100 : 0);
    FaceImage face = {50, 40, pixels.data()};
    std::vector<uint8_t> routine = BuildRecords(50, 40, pixels);
    for (const Case& c :
         {Case{"turned off", false, false, false}, Case{"mapping refused", true, true, false},
          Case{"sealing refused", true, false, true}}) {
        SCOPED_TRACE(c.name);
        SetNativeCodeEnabled(c.enabled);
        CodeMemoryRefuseForTest(c.refuseTake, c.refuseSeal);
        // Null here shows that the frame below cannot come from native code.
        EXPECT_EQ(TranslateRecords(routine.data()), nullptr);
        FaceTable[0] = &face;
        FaceCount = 1;
        CompileFaces();
        std::memset(WorkBuffer, 4, 64000);
        std::memset(BackBuffer, 4, 64000);
        // Differs from the background, so a frame that never reaches the screen is noticed.
        std::memset(VideoMemory, 0, 64000);
        // 270 + 50 = 320 and 160 + 40 = 200, so the last pixel lands on byte 63,999.
        ActorTable[0] = {0, 1, 270, 160}; // reaches the picture's last byte
        ActorTable[1] = {0, 1, 100, 50};
        DrawCount = 2;
        RenderFrame();
        std::vector<uint8_t> expected(64000, 0);
        for (int a = 0; a < 2; ++a)
            for (int r = 0; r < 40; ++r)
                for (int k = 0; k < 50; ++k) {
                    uint8_t v = pixels[size_t(r) * 50 + k];
                    // A 0 pixel lets the background through. The two actors do not overlap, so
                    // their order is of no matter.
                    expected[(ActorTable[a].y + r) * 320 + ActorTable[a].x + k] = v ? v : 4;
                }
        EXPECT_EQ(std::memcmp(VideoMemory, expected.data(), 64000), 0);
        // The face's last pixel is 108, so a 4 here means the work buffer holds background again
        // after the frame.
        EXPECT_EQ(WorkBuffer[63999], 4);
    }
}

} // namespace
