// One 40 x 40 face drawn into WorkBuffer: native code, the interpreter, a plain masked loop,
// SDL2's colour-keyed 8-bit blit without and with RLE, and a plain copy of the rectangle.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/face_bench.h"
#include "facelib/display.h"
#include "facelib/native_code.h"
#include "facelib/renderer.h"
#include "facelib/row_copy.h"

namespace {

constexpr int kX = 100, kY = 50;
constexpr int32_t kBase = kY * 320 + kX;

// Compiles the face and returns the picture the interpreter leaves.
std::vector<uint8_t> SetUpDraw(bool native) {
    StartBenchPc();
    SetNativeCodeEnabled(native);
    UseBenchFace();
    CompileFaces();
    return RecordsPicture(BackBuffer, &kBase, 1);
}

void Check(benchmark::State& state, const std::vector<uint8_t>& expected) {
    if (std::memcmp(WorkBuffer, expected.data(), 64000) != 0)
        state.SkipWithError("the drawing differs from the interpreter's");
    state.counters["opaque"] = OpaqueCount(FaceTable[0]);
}

void DrawNative(benchmark::State& state) {
    std::vector<uint8_t> expected = SetUpDraw(true);
    NativeRoutine native = TranslateRecords(CompiledTable[0]);
    if (native == nullptr) return state.SkipWithError("no native code on this system");
    uint8_t* base = WorkBuffer + kBase;
    for (auto _ : state) {
        native(base);
        benchmark::ClobberMemory();
    }
    Check(state, expected);
}
BENCHMARK(DrawNative)->Name("DrawFace/native");

void DrawRecords(benchmark::State& state) {
    std::vector<uint8_t> expected = SetUpDraw(false);
    for (auto _ : state) {
        RunRecords(CompiledTable[0], WorkBuffer, kBase);
        benchmark::ClobberMemory();
    }
    Check(state, expected);
}
BENCHMARK(DrawRecords)->Name("DrawFace/records");

void DrawMaskedLoop(benchmark::State& state) {
    std::vector<uint8_t> expected = SetUpDraw(false);
    const FaceImage* face = FaceTable[0];
    for (auto _ : state) {
        const uint8_t* p = face->pixels;
        uint8_t* row = WorkBuffer + kBase;
        for (int y = 0; y < face->height; ++y, row += 320)
            for (int x = 0; x < face->width; ++x, ++p)
                if (*p != 0) row[x] = *p;
        benchmark::ClobberMemory();
    }
    Check(state, expected);
}
BENCHMARK(DrawMaskedLoop)->Name("DrawFace/masked_loop");

// SDL surfaces over the face's pixels and over WorkBuffer, sharing one palette so that the
// blit maps no colours.
struct SdlPair {
    SDL_Surface* face;
    SDL_Surface* work;
    SDL_Palette* palette;
};

SdlPair MakeSdlPair(bool rle) {
    SdlPair s;
    const FaceImage* face = FaceTable[0];
    s.face = SDL_CreateRGBSurfaceWithFormatFrom(face->pixels, face->width, face->height, 8,
                                                face->width, SDL_PIXELFORMAT_INDEX8);
    s.work =
        SDL_CreateRGBSurfaceWithFormatFrom(WorkBuffer, 320, 200, 8, 320, SDL_PIXELFORMAT_INDEX8);
    s.palette = SDL_AllocPalette(256);
    SDL_SetSurfacePalette(s.face, s.palette);
    SDL_SetSurfacePalette(s.work, s.palette);
    SDL_SetColorKey(s.face, SDL_TRUE, 0);
    SDL_SetSurfaceRLE(s.face, rle ? 1 : 0);
    return s;
}

void FreeSdlPair(SdlPair s) {
    SDL_FreeSurface(s.face);
    SDL_FreeSurface(s.work);
    SDL_FreePalette(s.palette);
}

void DrawSdl(benchmark::State& state, bool rle) {
    std::vector<uint8_t> expected = SetUpDraw(false);
    SdlPair s = MakeSdlPair(rle);
    for (auto _ : state) {
        SDL_Rect at = {kX, kY, 0, 0};
        SDL_BlitSurface(s.face, nullptr, s.work, &at);
        benchmark::ClobberMemory();
    }
    if (rle && (s.face->flags & SDL_RLEACCEL) == 0) state.SkipWithError("SDL did not use RLE");
    FreeSdlPair(s);
    Check(state, expected);
}

void DrawSdlColorKey(benchmark::State& state) {
    DrawSdl(state, false);
}
BENCHMARK(DrawSdlColorKey)->Name("DrawFace/sdl_colorkey");

void DrawSdlColorKeyRle(benchmark::State& state) {
    DrawSdl(state, true);
}
BENCHMARK(DrawSdlColorKeyRle)->Name("DrawFace/sdl_colorkey_rle");

// The floor of any drawing: the finished rectangle copied row by row from a picture that
// already holds the face, with no test for transparency.
void DrawRowCopy(benchmark::State& state) {
    std::vector<uint8_t> expected = SetUpDraw(false);
    for (auto _ : state) {
        CopyRect(WorkBuffer, expected.data(), kBase, kFaceSide, kFaceSide);
        benchmark::ClobberMemory();
    }
    Check(state, expected);
}
BENCHMARK(DrawRowCopy)->Name("DrawFace/row_copy");

} // namespace
