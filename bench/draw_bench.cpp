// One 40 x 40 face drawn into WorkBuffer: native code, the interpreter, a plain masked loop,
// SDL2's colour-keyed 8-bit blit without and with RLE, and a plain copy of the rectangle. Each
// variant draws at 64 consecutive columns in turn, so that its figure is the average over every
// place the rows can take in a cache line, not the luck of one.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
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
constexpr int kColumns = 64;

// Round i draws at column kX + i mod 64.
int Column(int64_t round) {
    return int(round & (kColumns - 1));
}

// Compiles the face; the picture is BackBuffer's.
void SetUpDraw(bool native) {
    StartBenchPc();
    SetNativeCodeEnabled(native);
    UseBenchFace();
    CompileFaces();
}

// After the rounds each byte holds what the last round that drew it left, so the interpreter
// drawing the last 64 rounds' places over the background gives the expected picture.
void Check(benchmark::State& state) {
    std::vector<int32_t> bases;
    for (int64_t i = std::max<int64_t>(0, int64_t(state.iterations()) - kColumns);
         i < int64_t(state.iterations()); ++i)
        bases.push_back(kBase + Column(i));
    std::vector<uint8_t> expected = RecordsPicture(BackBuffer, bases.data(), int(bases.size()));
    if (std::memcmp(WorkBuffer, expected.data(), 64000) != 0)
        state.SkipWithError("the drawing differs from the interpreter's");
    state.counters["opaque"] = OpaqueCount(FaceTable[0]);
}

void DrawNative(benchmark::State& state) {
    SetUpDraw(true);
    const NativeFace* native = TranslateRecords(CompiledTable[0]);
    if (native == nullptr) return state.SkipWithError("no native code on this system");
    int64_t round = 0;
    for (auto _ : state) {
        int32_t base = kBase + Column(round++);
        RunNative(native, WorkBuffer + base, 64000 - base);
        benchmark::ClobberMemory();
    }
    Check(state);
}
BENCHMARK(DrawNative)->Name("DrawFace/native");

void DrawRecords(benchmark::State& state) {
    SetUpDraw(false);
    int64_t round = 0;
    for (auto _ : state) {
        RunRecords(CompiledTable[0], WorkBuffer, kBase + Column(round++));
        benchmark::ClobberMemory();
    }
    Check(state);
}
BENCHMARK(DrawRecords)->Name("DrawFace/records");

void DrawMaskedLoop(benchmark::State& state) {
    SetUpDraw(false);
    const FaceImage* face = FaceTable[0];
    int64_t round = 0;
    for (auto _ : state) {
        const uint8_t* p = face->pixels;
        uint8_t* row = WorkBuffer + kBase + Column(round++);
        for (int y = 0; y < face->height; ++y, row += 320)
            for (int x = 0; x < face->width; ++x, ++p)
                if (*p != 0) row[x] = *p;
        benchmark::ClobberMemory();
    }
    Check(state);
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
    SetUpDraw(false);
    SdlPair s = MakeSdlPair(rle);
    int64_t round = 0;
    for (auto _ : state) {
        SDL_Rect at = {kX + Column(round++), kY, 0, 0};
        SDL_BlitSurface(s.face, nullptr, s.work, &at);
        benchmark::ClobberMemory();
    }
    if (rle && (s.face->flags & SDL_RLEACCEL) == 0) state.SkipWithError("SDL did not use RLE");
    FreeSdlPair(s);
    Check(state);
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
// already holds the face there, with no test for transparency.
void DrawRowCopy(benchmark::State& state) {
    SetUpDraw(false);
    // Finished pictures: the face drawn at each of the 64 columns.
    std::vector<std::vector<uint8_t>> finished;
    for (int c = 0; c < kColumns; ++c) {
        int32_t base = kBase + c;
        finished.push_back(RecordsPicture(BackBuffer, &base, 1));
    }
    int64_t round = 0;
    for (auto _ : state) {
        int c = Column(round++);
        CopyRect(WorkBuffer, finished[size_t(c)].data(), kBase + c, kFaceSide, kFaceSide);
        benchmark::ClobberMemory();
    }
    // The rectangles of the last 64 rounds copied in order over the background.
    std::vector<uint8_t> expected(BackBuffer, BackBuffer + 64000);
    for (int64_t i = std::max<int64_t>(0, int64_t(state.iterations()) - kColumns);
         i < int64_t(state.iterations()); ++i) {
        int c = Column(i);
        for (int r = 0; r < kFaceSide; ++r) {
            size_t at = size_t(kBase + c + r * 320);
            std::memcpy(&expected[at], &finished[size_t(c)][at], kFaceSide);
        }
    }
    if (std::memcmp(WorkBuffer, expected.data(), 64000) != 0)
        state.SkipWithError("the copies differ from the finished rectangles");
}
BENCHMARK(DrawRowCopy)->Name("DrawFace/row_copy");

} // namespace
