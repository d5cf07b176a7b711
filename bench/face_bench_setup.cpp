// The face benchmarks' shared set-up and their reference pictures.
#include "bench/face_bench.h"

#include <cstring>

#include "facelib/display.h"
#include "facelib/native_code.h"
#include "facelib/renderer.h"
#include "platform/heap.h"
#include "platform/testing.h"

const Place kActorPlaces[kActors] = {{10, 10},   {57, 23},   {104, 36},  {151, 49}, {198, 62},
                                     {245, 75},  {270, 88},  {33, 101},  {80, 114}, {127, 127},
                                     {174, 140}, {221, 153}, {268, 160}, {12, 150}, {150, 90}};

namespace {
uint8_t facePixels[kFaceSide * kFaceSide];
FaceImage face = {kFaceSide, kFaceSide, facePixels};
} // namespace

void StartBenchPc() {
    ResetPcForTest(1);
    SetExitTrap(true);
    SetNativeCodeEnabled(true);
    FaceGraphicsStartup();
    for (int i = 0; i < 64000; ++i) WorkBuffer[i] = uint8_t((i * 2654435761u) >> 24);
    std::memcpy(BackBuffer, WorkBuffer, 64000);
}

FaceImage* BenchFace() {
    for (int y = 0; y < kFaceSide; ++y)
        for (int x = 0; x < kFaceSide; ++x) {
            int dx = 2 * x - 39, dy = 2 * y - 39;     // twice the distance from the centre
            bool head = dx * dx + dy * dy <= 38 * 38; // a transparent margin all round
            bool eye = ((x - 12) * (x - 12) + (y - 14) * (y - 14) <= 9) ||
                       ((x - 27) * (x - 27) + (y - 14) * (y - 14) <= 9);
            bool nose = x >= 19 && x <= 20 && y >= 18 && y <= 23;
            bool mouth = x >= 12 && x <= 27 && y >= 28 && y <= 30;
            bool opaque = head && !eye && !nose && !mouth;
            facePixels[y * kFaceSide + x] = opaque ? uint8_t(16 + (x + y) % 64) : 0;
        }
    return &face;
}

void UseBenchFace() {
    FaceTable[0] = BenchFace();
    FaceCount = 1;
}

int OpaqueCount(const FaceImage* f) {
    int n = 0;
    for (int i = 0; i < f->width * f->height; ++i) n += f->pixels[i] != 0;
    return n;
}

std::vector<uint8_t> RecordsPicture(const uint8_t* background, const int32_t* bases, int count) {
    std::vector<uint8_t> picture(background, background + 64000);
    for (int i = 0; i < count; ++i) RunRecords(CompiledTable[0], picture.data(), bases[i]);
    return picture;
}

std::vector<uint8_t> ExpectedScreen(const uint8_t* oldScreen, const uint8_t* background) {
    std::vector<int32_t> bases;
    for (int i = 0; i < DrawCount; ++i) bases.push_back(ActorTable[i].y * 320 + ActorTable[i].x);
    std::vector<uint8_t> composed = RecordsPicture(background, bases.data(), int(bases.size()));
    std::vector<uint8_t> screen(oldScreen, oldScreen + 64000);
    for (int i = 0; i < DrawCount; ++i) {
        const FaceImage* f = FaceTable[ActorTable[i].face];
        for (int r = 0; r < f->height; ++r)
            std::memcpy(&screen[size_t(bases[i] + r * 320)], &composed[size_t(bases[i] + r * 320)],
                        f->width);
    }
    return screen;
}
