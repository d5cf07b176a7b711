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

// Draws a translated routine both ways at base (0..63,999), cut at the picture's end.
void ExpectSameDrawing(const NativeFace* native, const std::vector<uint8_t>& routine,
                       int32_t base) {
    static std::vector<uint8_t> byNative, byRecords;
    byNative = GuardedPattern();
    byRecords = GuardedPattern();
    RunNative(native, byNative.data() + kGuard + base, 64000 - base);
    RunRecords(routine.data(), byRecords.data() + kGuard, base);
    EXPECT_TRUE(byNative == byRecords);
}

void ExpectSameDrawing(const std::vector<uint8_t>& routine, int32_t base) {
    const NativeFace* native = TranslateRecords(routine.data());
    ASSERT_NE(native, nullptr);
    ExpectSameDrawing(native, routine, base);
    ReleaseNativeCode();
}

// The routine into a buffer that holds every displacement, stopped at limit: each record below
// limit lands at its displacement and nothing else changes (limit 65,536: the whole routine,
// rows below the picture included).
void ExpectDrawnBelow(const NativeFace* native, const std::vector<uint8_t>& routine,
                      int32_t limit) {
    static std::vector<uint8_t> drawn, expected;
    drawn.assign(65536 + 2 * kGuard, 0x33);
    expected = drawn;
    for (size_t r = 0; routine[r] != kRoutineEnd; r += kRecordBytes) {
        int32_t disp = routine[r + 2] | routine[r + 3] << 8;
        if (disp < limit) expected[size_t(kGuard + disp)] = routine[r + 4];
    }
    RunNative(native, drawn.data() + kGuard, limit);
    EXPECT_TRUE(drawn == expected) << "limit " << limit;
}

void ExpectWholeRoutineDrawn(const std::vector<uint8_t>& routine) {
    const NativeFace* native = TranslateRecords(routine.data());
    ASSERT_NE(native, nullptr);
    ExpectDrawnBelow(native, routine, 65536);
    ReleaseNativeCode();
}

// Whether this CPU takes the generator's widest stores: AVX's on x86-64, where the CPU has it;
// AArch64's stp of two q registers, which every AArch64 CPU has.
bool CpuHasWideStores() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
#else
    return true;
#endif
}

// Every test of the code runs twice: with the widest stores allowed (32-byte AVX stores where
// the x86-64 CPU has them, pairs of q registers on AArch64) and with 16-byte stores alone.
class NativeCode : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { SetNativeWideStoresAllowed(GetParam()); }
    void TearDown() override {
        SetNativeWideStoresAllowed(true);
        ReleaseNativeCode();
    }
};

TEST_P(NativeCode, WideStoresOnlyWhereAllowedAndTheCpuHasThem) {
    std::vector<uint8_t> pixels(64, 9);
    std::vector<uint8_t> routine = BuildRecords(64, 1, pixels);
    ASSERT_NE(TranslateRecords(routine.data()), nullptr);
    EXPECT_EQ(NativeWideStoresInUse(), GetParam() && CpuHasWideStores());
}

TEST_P(NativeCode, RunsOfEveryLengthAtEveryKindOfDisplacement) {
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

TEST_P(NativeCode, RandomFacesAtRandomPlaces) {
    std::mt19937 rng(20261222);
    for (int trial = 0; trial < 300; ++trial) {
        int width =
            trial < 4 ? (trial % 2 ? 255 : 1) : std::uniform_int_distribution<int>(1, 255)(rng);
        int height =
            trial < 4 ? (trial < 2 ? 1 : 255) : std::uniform_int_distribution<int>(1, 255)(rng);
        std::vector<uint8_t> pixels = RandomFace(rng, width, height);
        std::vector<uint8_t> routine = BuildRecords(width, height, pixels);
        int32_t base = std::uniform_int_distribution<int32_t>(0, 63999)(rng);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << width << "x" << height
                                        << " at " << base % 320 << "," << base / 320);
        ExpectSameDrawing(routine, base);
        if (HasFatalFailure()) return;
        ExpectWholeRoutineDrawn(routine);
    }
}

// Faces of every height and every width, each drawn where the picture's end cuts it: in the
// middle of the face, exactly after a whole row, one byte into a row, inside a row that wraps
// past column 319, and at the picture's last byte.
TEST_P(NativeCode, ClippedFacesOfEverySizeDrawWhatTheRecordsDraw) {
    std::mt19937 rng(18);
    for (int size = 1; size <= 255; ++size) {
        for (bool tall : {true, false}) {
            int height = tall ? size : 1 + (size * 97) % 255;
            int width = tall ? 1 + (size * 61) % 255 : size;
            std::vector<uint8_t> pixels = RandomFace(rng, width, height);
            std::vector<uint8_t> routine = BuildRecords(width, height, pixels);
            const NativeFace* native = TranslateRecords(routine.data());
            ASSERT_NE(native, nullptr);
            int rowsShown = std::min(height, 200);
            int middleY = 200 - std::max(1, rowsShown / 2);
            int lastY = 200 - rowsShown;
            const int32_t bases[] = {
                middleY * 320 + 7,                              // cut in the middle
                lastY * 320 + (320 - width),                    // the last row ends at byte 63,999
                lastY * 320 + (321 - width),                    // ... and one byte further
                (199 - std::max(0, rowsShown - 2)) * 320 + 319, // every row wraps
                63999,                                          // one byte of room
                std::max(0, 199 - height) * 320 + 300,          // cut in a wrapped row
            };
            for (int32_t base : bases) {
                if (base < 0 || base > 63999) continue;
                SCOPED_TRACE(testing::Message() << width << "x" << height << " at " << base % 320
                                                << "," << base / 320);
                ExpectSameDrawing(native, routine, base);
            }
            ReleaseNativeCode();
            if (HasFailure()) return;
        }
    }
}

// Every row's entry: limits at, just before and just after each row's start and end.
TEST_P(NativeCode, EveryRowLimitDrawsTheRecordsBelowIt) {
    std::mt19937 rng(1800);
    for (int trial = 0; trial < 6; ++trial) {
        int width = trial == 0 ? 255 : std::uniform_int_distribution<int>(1, 255)(rng);
        int height = trial == 0 ? 255 : std::uniform_int_distribution<int>(1, 255)(rng);
        std::vector<uint8_t> pixels = RandomFace(rng, width, height);
        if (trial == 1)
            std::fill(pixels.begin() + ptrdiff_t(width) * (height / 2), pixels.end(), 0);
        std::vector<uint8_t> routine = BuildRecords(width, height, pixels);
        const NativeFace* native = TranslateRecords(routine.data());
        ASSERT_NE(native, nullptr);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << width << "x" << height);
        for (int32_t row = 0; row <= std::min(height, 205); ++row)
            for (int32_t at : {-1, 0, 1, width - 1, width, width + 1})
                if (row * 320 + at > 0) ExpectDrawnBelow(native, routine, row * 320 + at);
        ReleaseNativeCode();
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(StoreWidths, NativeCode, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WideAllowed" : "NarrowOnly";
                         });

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
        ReleaseNativeCode();
        Frame records = DrawFrame(false, background);
        EXPECT_TRUE(native.screen == records.screen);
        EXPECT_TRUE(native.work == background);
        EXPECT_TRUE(records.work == background);
    }
}

} // namespace
