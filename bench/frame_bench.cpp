// A whole frame of 15 actors at the show's places: of the 40 x 40 face, RenderFrame with native
// code and with the interpreter, the same three passes through SDL2 blits, and the show and
// restore copies alone; of the 80 x 80 smiley and the solid 255 x 255 face, whose rectangles
// reach past the buffers' end, native code and the copies alone.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/face_bench.h"
#include "facelib/display.h"
#include "facelib/native_code.h"
#include "facelib/renderer.h"
#include "facelib/row_copy.h"
#include "platform/video.h"

namespace {

constexpr uint8_t kOldScreen = 7;

// Compiles the face, places the actors, and returns the screen a frame must leave.
std::vector<uint8_t> SetUpFrame(bool native, FaceImage* face) {
    StartBenchPc();
    SetNativeCodeEnabled(native);
    UseFace(face);
    CompileFaces();
    for (int i = 0; i < kActors; ++i) ActorTable[i] = {0, 1, kActorPlaces[i].x, kActorPlaces[i].y};
    DrawCount = kActors;
    std::memset(VideoMemory, kOldScreen, 64000);
    return ExpectedScreen(VideoMemory, BackBuffer);
}

void Check(benchmark::State& state, const std::vector<uint8_t>& expected) {
    if (std::memcmp(VideoMemory, expected.data(), 64000) != 0)
        state.SkipWithError("the screen differs from the interpreter's frame");
    else if (std::memcmp(WorkBuffer, BackBuffer, 64000) != 0)
        state.SkipWithError("the frame did not restore WorkBuffer");
}

void FrameNative(benchmark::State& state, FaceImage* face) {
    if (face == nullptr) return state.SkipWithError("no face");
    std::vector<uint8_t> expected = SetUpFrame(true, face);
    if (TranslateRecords(CompiledTable[0]) == nullptr)
        return state.SkipWithError("no native code on this system");
    for (auto _ : state) {
        RenderFrame();
        benchmark::ClobberMemory();
    }
    Check(state, expected);
}
void FrameNative40(benchmark::State& state) {
    FrameNative(state, BenchFace());
}
BENCHMARK(FrameNative40)->Name("RenderFrame/native");

void FrameRecords(benchmark::State& state) {
    std::vector<uint8_t> expected = SetUpFrame(false, BenchFace());
    for (auto _ : state) {
        RenderFrame();
        benchmark::ClobberMemory();
    }
    Check(state, expected);
}
BENCHMARK(FrameRecords)->Name("RenderFrame/records");

void FrameSdlColorKeyRle(benchmark::State& state) {
    std::vector<uint8_t> expected = SetUpFrame(false, BenchFace());
    const FaceImage* face = FaceTable[0];
    SDL_Palette* palette = SDL_AllocPalette(256);
    SDL_Surface* faceSurface = SDL_CreateRGBSurfaceWithFormatFrom(
        face->pixels, face->width, face->height, 8, face->width, SDL_PIXELFORMAT_INDEX8);
    SDL_Surface* surfaces[3];
    uint8_t* pictures[3] = {WorkBuffer, BackBuffer, VideoMemory};
    for (int i = 0; i < 3; ++i) {
        surfaces[i] = SDL_CreateRGBSurfaceWithFormatFrom(pictures[i], 320, 200, 8, 320,
                                                         SDL_PIXELFORMAT_INDEX8);
        SDL_SetSurfacePalette(surfaces[i], palette);
    }
    SDL_SetSurfacePalette(faceSurface, palette);
    SDL_SetColorKey(faceSurface, SDL_TRUE, 0);
    SDL_SetSurfaceRLE(faceSurface, 1);
    SDL_Surface* work = surfaces[0];
    SDL_Surface* back = surfaces[1];
    SDL_Surface* screen = surfaces[2];
    for (auto _ : state) {
        for (int i = 0; i < DrawCount; ++i) {
            SDL_Rect at = {ActorTable[i].x, ActorTable[i].y, 0, 0};
            SDL_BlitSurface(faceSurface, nullptr, work, &at);
        }
        for (int i = 0; i < DrawCount; ++i) {
            SDL_Rect rect = {ActorTable[i].x, ActorTable[i].y, face->width, face->height};
            SDL_Rect at = rect;
            SDL_BlitSurface(work, &rect, screen, &at);
        }
        for (int i = 0; i < DrawCount; ++i) {
            SDL_Rect rect = {ActorTable[i].x, ActorTable[i].y, face->width, face->height};
            SDL_Rect at = rect;
            SDL_BlitSurface(back, &rect, work, &at);
        }
        benchmark::ClobberMemory();
    }
    if ((faceSurface->flags & SDL_RLEACCEL) == 0) state.SkipWithError("SDL did not use RLE");
    SDL_FreeSurface(faceSurface);
    for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
    SDL_FreePalette(palette);
    Check(state, expected);
}
BENCHMARK(FrameSdlColorKeyRle)->Name("RenderFrame/sdl_colorkey_rle");

// The show and restore passes alone: what every frame costs whatever draws the faces.
void FrameCopiesOnly(benchmark::State& state, FaceImage* face) {
    if (face == nullptr) return state.SkipWithError("no face");
    std::vector<uint8_t> expected = SetUpFrame(true, face);
    // The faces are drawn once into a picture of their own, so that the show pass copies a
    // finished frame in every round while the restore pass brings WorkBuffer back.
    std::vector<int32_t> bases;
    for (int i = 0; i < DrawCount; ++i) bases.push_back(ActorTable[i].y * 320 + ActorTable[i].x);
    std::vector<uint8_t> composed = RecordsPicture(BackBuffer, bases.data(), DrawCount);
    std::memcpy(WorkBuffer, composed.data(), 64000);
    for (auto _ : state) {
        for (int i = 0; i < DrawCount; ++i)
            CopyRect(VideoMemory, composed.data(), bases[i], face->width, face->height);
        for (int i = 0; i < DrawCount; ++i)
            CopyRect(WorkBuffer, BackBuffer, bases[i], face->width, face->height);
        benchmark::ClobberMemory();
    }
    Check(state, expected);
}

void FrameCopiesOnly40(benchmark::State& state) {
    FrameCopiesOnly(state, BenchFace());
}
BENCHMARK(FrameCopiesOnly40)->Name("RenderFrame/copies_only");

void FrameNative80(benchmark::State& state) {
    FrameNative(state, SmileyFace80());
}
BENCHMARK(FrameNative80)->Name("RenderFrame/native_80x80");

void FrameCopiesOnly80(benchmark::State& state) {
    FrameCopiesOnly(state, SmileyFace80());
}
BENCHMARK(FrameCopiesOnly80)->Name("RenderFrame/copies_only_80x80");

void FrameNative255(benchmark::State& state) {
    FrameNative(state, SolidFace255());
}
BENCHMARK(FrameNative255)->Name("RenderFrame/native_255x255");

// The same frames with 16-byte stores alone where the CPU would take 32 bytes at a time: SSE2's,
// which every x86-64 CPU has, instead of AVX's; one q register a store instead of pairs on
// AArch64.
void FrameNativeNarrow(benchmark::State& state, FaceImage* face) {
    SetNativeWideStoresAllowed(false);
    FrameNative(state, face);
    SetNativeWideStoresAllowed(true);
}

void FrameNative40Narrow(benchmark::State& state) {
    FrameNativeNarrow(state, BenchFace());
}
BENCHMARK(FrameNative40Narrow)->Name("RenderFrame/native_narrow");

void FrameNative255Narrow(benchmark::State& state) {
    FrameNativeNarrow(state, SolidFace255());
}
BENCHMARK(FrameNative255Narrow)->Name("RenderFrame/native_255x255_narrow");

void FrameCopiesOnly255(benchmark::State& state) {
    FrameCopiesOnly(state, SolidFace255());
}
BENCHMARK(FrameCopiesOnly255)->Name("RenderFrame/copies_only_255x255");

} // namespace
