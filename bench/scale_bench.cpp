// How the show's costs grow with its faces: for 1, 15, 50 and 201 faces of 40 x 40, 80 x 80
// and 255 x 255, the start-up (LoadFaceList and CompileFaces from face files), a frame that
// draws one actor of every face, and the memory the faces take (heap blocks: the two buffers,
// the faces and their routines; and the native code's pages).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/face_bench.h"
#include "facelib/display.h"
#include "facelib/facelist.h"
#include "facelib/native_code.h"
#include "facelib/renderer.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "platform/video.h"

namespace {

FaceImage* FaceOfSide(int side) {
    return side == 40 ? BenchFace() : side == 80 ? SmileyFace80() : SolidFace255();
}

// Every file and folder the benchmarks wrote, removed when the process ends.
std::vector<std::string> written;

void RemoveWritten() {
    for (auto it = written.rbegin(); it != written.rend(); ++it) std::remove(it->c_str());
}

// A private folder of `faces` copies of the face as face files, and faces.dat naming them; made
// once per process.
std::string FaceFolder(int side, int faces) {
    static std::string root;
    if (root.empty()) {
        char name[] = "/tmp/face_bench_XXXXXX";
        if (mkdtemp(name) == nullptr) return "";
        root = name;
        written.push_back(root);
        std::atexit(RemoveWritten);
    }
    std::string dir = root + "/" + std::to_string(side) + "_" + std::to_string(faces);
    std::string list = dir + "/faces.dat";
    if (access(list.c_str(), F_OK) == 0) return dir;
    const FaceImage* face = FaceOfSide(side);
    if (face == nullptr || mkdir(dir.c_str(), 0700) != 0) return "";
    written.push_back(dir);
    written.push_back(list);
    FILE* names = std::fopen(list.c_str(), "wb");
    if (names == nullptr) return "";
    for (int f = 0; f < faces; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.fac", f);
        std::fprintf(names, "%s\r\n", name);
        written.push_back(dir + "/" + name);
        FILE* file = std::fopen((dir + "/" + name).c_str(), "wb");
        if (file == nullptr) return "";
        std::fputc(face->width, file);
        std::fputc(face->height, file);
        std::fwrite(face->pixels, 1, size_t(face->width) * face->height, file);
        std::fclose(file);
    }
    std::fclose(names);
    return dir;
}

// An empty heap and no native code; then the buffers, and the faces loaded and compiled.
bool LoadAndCompile(const std::string& dir) {
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr || chdir(dir.c_str()) != 0) return false;
    LoadFaceList("faces.dat");
    CompileFaces();
    return chdir(here) == 0;
}

void Fresh() {
    ReleaseNativeCode();
    HeapReleaseAllForTest();
    FaceGraphicsStartup();
}

void Counters(benchmark::State& state) {
    state.counters["heap_KiB"] = double(HeapUsed()) / 1024;
    state.counters["code_KiB"] = double(NativeCodeBytes()) / 1024;
    state.counters["memory_KiB"] = double(HeapUsed() + NativeCodeBytes()) / 1024;
    state.counters["opaque_px"] = double(OpaqueCount(FaceTable[0])) * FaceCount;
}

void ScaleStartup(benchmark::State& state) {
    int side = int(state.range(0)), faces = int(state.range(1));
    StartBenchPc();
    std::string dir = FaceFolder(side, faces);
    if (dir.empty()) return state.SkipWithError("cannot write the face files");
    for (auto _ : state) {
        state.PauseTiming();
        Fresh();
        state.ResumeTiming();
        if (!LoadAndCompile(dir)) return state.SkipWithError("cannot read the face files");
    }
    if (FaceCount != faces || NativeCodeBytes() == 0)
        return state.SkipWithError("the faces were not all loaded and compiled natively");
    Counters(state);
}

// Actor i shows face i, at the show's places, shifted a little for every round of fifteen.
void PlaceActors(int faces) {
    for (int i = 0; i < faces; ++i) {
        const Place& p = kActorPlaces[i % kActors];
        int16_t x = int16_t(10 + (p.x - 10 + 3 * (i / kActors)) % 261);
        ActorTable[i] = {int16_t(i), 1, x, p.y};
    }
    DrawCount = int16_t(faces);
}

// The screen the frame must leave: every actor drawn by the interpreter in order, and each
// rectangle, cut at the buffers' end, copied onto the old screen.
std::vector<uint8_t> ExpectedFrame(const uint8_t* oldScreen) {
    std::vector<uint8_t> composed(BackBuffer, BackBuffer + 64000);
    std::vector<uint8_t> screen(oldScreen, oldScreen + 64000);
    for (int i = 0; i < DrawCount; ++i)
        RunRecords(CompiledTable[ActorTable[i].face], composed.data(),
                   ActorTable[i].y * 320 + ActorTable[i].x);
    for (int i = 0; i < DrawCount; ++i) {
        const FaceImage* f = FaceTable[ActorTable[i].face];
        int32_t base = ActorTable[i].y * 320 + ActorTable[i].x;
        for (int r = 0; r < f->height; ++r)
            for (int k = 0; k < f->width; ++k) {
                int32_t at = base + r * 320 + k;
                if (at < 64000) screen[size_t(at)] = composed[size_t(at)];
            }
    }
    return screen;
}

void ScaleFrame(benchmark::State& state) {
    int side = int(state.range(0)), faces = int(state.range(1));
    StartBenchPc();
    std::string dir = FaceFolder(side, faces);
    if (dir.empty()) return state.SkipWithError("cannot write the face files");
    Fresh();
    for (int i = 0; i < 64000; ++i) WorkBuffer[i] = uint8_t((i * 2654435761u) >> 24);
    std::memcpy(BackBuffer, WorkBuffer, 64000);
    if (!LoadAndCompile(dir)) return state.SkipWithError("cannot read the face files");
    PlaceActors(faces);
    std::memset(VideoMemory, 7, 64000);
    std::vector<uint8_t> expected = ExpectedFrame(VideoMemory);
    for (auto _ : state) {
        RenderFrame();
        benchmark::ClobberMemory();
    }
    if (std::memcmp(VideoMemory, expected.data(), 64000) != 0)
        state.SkipWithError("the screen differs from the interpreter's frame");
    else if (std::memcmp(WorkBuffer, BackBuffer, 64000) != 0)
        state.SkipWithError("the frame did not restore WorkBuffer");
    Counters(state);
}

void ScaleCases(benchmark::internal::Benchmark* b) {
    for (int side : {40, 80, 255})
        for (int faces : {1, 15, 50, 201}) b->Args({side, faces});
}

BENCHMARK(ScaleStartup)
    ->Name("ShowScale/startup")
    ->ArgNames({"side", "faces"})
    ->Apply(ScaleCases)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ScaleFrame)
    ->Name("ShowScale/frame")
    ->ArgNames({"side", "faces"})
    ->Apply(ScaleCases)
    ->Unit(benchmark::kMicrosecond);

} // namespace
