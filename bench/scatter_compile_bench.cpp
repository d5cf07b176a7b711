// The show's dot background against three out-of-line draws a dot and against its stores
// alone, and CompileFaces for the example faces and for a 255 x 255 face.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "bench/face_bench.h"
#include "facelib/display.h"
#include "facelib/native_code.h"
#include "facelib/renderer.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "show/noise.h"

namespace {

constexpr uint32_t kSeed = 12345;

// The DOS build's generator: seed := seed * 134,775,813 + 1, random(n) = (seed div 65,536) mod n.
uint32_t dosSeed;
uint16_t DosRandom(uint16_t n) {
    dosSeed = dosSeed * 134775813u + 1;
    return uint16_t((dosSeed >> 16) % n);
}

// Every dot of the last round, in order, as the DOS build draws them, must be on the screen (a
// byte no dot hit keeps what earlier rounds left there), the seed must be the DOS build's after
// 384,003 draws, and both buffers must hold the screen.
void CheckDots(benchmark::State& state) {
    std::vector<uint8_t> screen(VideoMemory, VideoMemory + 64000);
    dosSeed = kSeed;
    std::vector<int> lastWriter(64000, -1);
    std::vector<uint8_t> colourAt(64000, 0);
    for (int dot = 0; dot < kNoiseDots; ++dot) {
        uint8_t colour = uint8_t(DosRandom(256));
        int x = DosRandom(320), y = DosRandom(200);
        lastWriter[y * 320 + x] = dot;
        colourAt[y * 320 + x] = colour;
    }
    bool same = GetRandSeed() == dosSeed;
    for (int i = 0; i < 64000 && same; ++i)
        if (lastWriter[i] >= 0 && screen[i] != colourAt[i]) same = false;
    if (!same)
        state.SkipWithError("the dots differ from the DOS build's generator");
    else if (std::memcmp(BackBuffer, VideoMemory, 64000) != 0 ||
             std::memcmp(WorkBuffer, VideoMemory, 64000) != 0)
        state.SkipWithError("the buffers do not hold the screen");
}

void Scatter(benchmark::State& state) {
    StartBenchPc();
    for (auto _ : state) {
        SetRandSeed(kSeed);
        ScatterNoise();
        benchmark::ClobberMemory();
    }
    CheckDots(state);
}
BENCHMARK(Scatter)->Name("ScatterNoise")->Unit(benchmark::kMillisecond);

// The same dots with three calls of Random a dot, each waiting for the one before (the loop
// ScatterNoise had before its draws were inlined).
void ScatterSerialDraws(benchmark::State& state) {
    StartBenchPc();
    for (auto _ : state) {
        SetRandSeed(kSeed);
        for (int32_t dot = 0; dot < kNoiseDots; ++dot) {
            uint8_t colour = uint8_t(Random(256));
            uint16_t column = Random(kScreenWidth);
            uint16_t row = Random(kScreenHeight);
            VideoMemory[row * kScreenWidth + column] = colour;
        }
        std::memcpy(BackBuffer, VideoMemory, kScreenBytes);
        std::memcpy(WorkBuffer, VideoMemory, kScreenBytes);
        benchmark::ClobberMemory();
    }
    CheckDots(state);
}
BENCHMARK(ScatterSerialDraws)->Name("ScatterNoise/serial_draws")->Unit(benchmark::kMillisecond);

// The memory floor: the 128,001 stores at places and in colours computed beforehand, and the
// two buffer copies, with no draws at all.
void ScatterStoresOnly(benchmark::State& state) {
    StartBenchPc();
    std::vector<uint16_t> places(kNoiseDots);
    std::vector<uint8_t> colours(kNoiseDots);
    dosSeed = kSeed;
    for (int dot = 0; dot < kNoiseDots; ++dot) {
        colours[size_t(dot)] = uint8_t(DosRandom(256));
        int x = DosRandom(320), y = DosRandom(200);
        places[size_t(dot)] = uint16_t(y * 320 + x);
    }
    for (auto _ : state) {
        for (int32_t dot = 0; dot < kNoiseDots; ++dot)
            VideoMemory[places[size_t(dot)]] = colours[size_t(dot)];
        std::memcpy(BackBuffer, VideoMemory, kScreenBytes);
        std::memcpy(WorkBuffer, VideoMemory, kScreenBytes);
        benchmark::ClobberMemory();
    }
    SetRandSeed(dosSeed); // no draws were made; the dots are checked, not the seed
    CheckDots(state);
}
BENCHMARK(ScatterStoresOnly)->Name("ScatterNoise/stores_only")->Unit(benchmark::kMillisecond);

// Faces kept outside the heap, so that the heap can be emptied between rounds.
struct HeldFace {
    FaceImage image;
    std::vector<uint8_t> pixels;
};
std::vector<HeldFace> held;

void HoldFaces() {
    held.resize(size_t(FaceCount));
    for (int f = 0; f < FaceCount; ++f) {
        const FaceImage* face = FaceTable[f];
        held[f].pixels.assign(face->pixels, face->pixels + face->width * face->height);
        held[f].image = {face->width, face->height, nullptr};
    }
    for (int f = 0; f < FaceCount; ++f) {
        held[f].image.pixels = held[f].pixels.data();
        FaceTable[f] = &held[f].image;
    }
}

// Each round compiles every face (records and native code) from an empty heap; afterwards
// each face is drawn by the renderer and checked against its records run by the interpreter.
void CompileRounds(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ReleaseNativeCode();
        HeapReleaseAllForTest();
        state.ResumeTiming();
        CompileFaces();
    }
    FaceGraphicsStartup();
    for (int f = 0; f < FaceCount; ++f) {
        std::memset(WorkBuffer, 5, 64000);
        std::memset(BackBuffer, 5, 64000);
        ActorTable[0] = {int16_t(f), 1, 10, 10};
        DrawCount = 1;
        // The renderer's picture before its restore pass shows on the screen.
        RenderFrame();
        std::vector<uint8_t> expected(64000, 5);
        RunRecords(CompiledTable[f], expected.data(), 10 * 320 + 10);
        const FaceImage* face = FaceTable[f];
        for (int r = 0; r < face->height && 10 + r < 200; ++r)
            for (int k = 0; k < face->width; ++k) {
                int at = (10 + r) * 320 + 10 + k;
                if (at < 64000 && VideoMemory[at] != expected[at]) {
                    return state.SkipWithError(
                        "a compiled face draws other bytes than its records");
                }
            }
        if (TranslateRecords(CompiledTable[f]) == nullptr)
            return state.SkipWithError("no native code on this system");
    }
    state.counters["faces"] = FaceCount;
}

void CompileExamples(benchmark::State& state) {
    StartBenchPc();
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr || chdir(EXAMPLES_DIR) != 0)
        return state.SkipWithError("no examples folder");
    LoadFaceList("faces.dat");
    if (chdir(here) != 0) return state.SkipWithError("cannot return to the working folder");
    HoldFaces();
    CompileRounds(state);
}
BENCHMARK(CompileExamples)->Name("CompileFaces/examples")->Unit(benchmark::kMicrosecond);

// The largest face, 255 x 255, every pixel opaque in a spread of colours: the 52,275 pixels
// of rows 0..204 whose displacement fits a record.
void CompileLargest(benchmark::State& state) {
    StartBenchPc();
    held.assign(1, {});
    held[0].pixels.assign(255 * 255, 0);
    for (int y = 0; y < 255; ++y)
        for (int x = 0; x < 255; ++x)
            held[0].pixels[size_t(y) * 255 + x] = uint8_t(1 + (x * 3 + y) % 250);
    held[0].image = {255, 255, held[0].pixels.data()};
    FaceTable[0] = &held[0].image;
    FaceCount = 1;
    CompileRounds(state);
}
BENCHMARK(CompileLargest)->Name("CompileFaces/255x255")->Unit(benchmark::kMicrosecond);

} // namespace
