// The face benchmarks' shared set-up and their reference pictures.
#include "bench/face_bench.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "facelib/display.h"
#include "facelib/native_code.h"
#include "facelib/renderer.h"
#include "platform/heap.h"
#include "platform/testing.h"

// Every place holds a 40 x 40 face whole: x goes up to 270 and y to 160, so the last row is 199.
// An 80 x 80 face at x 270 runs on into the next row, and at y 160 it passes the picture's end.
const Place kActorPlaces[kActors] = {{10, 10},   {57, 23},   {104, 36},  {151, 49}, {198, 62},
                                     {245, 75},  {270, 88},  {33, 101},  {80, 114}, {127, 127},
                                     {174, 140}, {221, 153}, {268, 160}, {12, 150}, {150, 90}};

namespace {
// Static storage, so emptying the heap between rounds leaves these faces intact; each builder
// below rewrites its own array in place.
uint8_t facePixels[kFaceSide * kFaceSide];
FaceImage face = {kFaceSide, kFaceSide, facePixels};
uint8_t smileyPixels[80 * 80];
FaceImage smiley = {80, 80, smileyPixels};
uint8_t solidPixels[255 * 255];
FaceImage solid = {255, 255, solidPixels};
} // namespace

void StartBenchPc() {
    ResetPcForTest(1);
    SetExitTrap(true);
    SetNativeCodeEnabled(true);
    FaceGraphicsStartup();
    // The unsigned product wraps at 32 bits and its top byte is the dot: i = 1 gives 158, i = 2
    // gives 60.
    for (int i = 0; i < 64000; ++i) WorkBuffer[i] = uint8_t((i * 2654435761u) >> 24);
    std::memcpy(BackBuffer, WorkBuffer, 64000);
}

FaceImage* BenchFace() {
    for (int y = 0; y < kFaceSide; ++y)
        for (int x = 0; x < kFaceSide; ++x) {
            // The centre lies at 19.5, between two pixels; doubling keeps it in integers, so x =
            // 19 gives -1 and x = 20 gives 1.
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

FaceImage* SmileyFace80() {
    std::ifstream file(EXAMPLES_DIR "/smiley.fac", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    // A file that did not open leaves bytes empty, and the size test comes first so that neither
    // side is read then. Sides above 40 would overrun the 80 x 80 array once doubled.
    if (bytes.size() < 2 || bytes.size() != 2 + size_t(bytes[0]) * bytes[1] || bytes[0] > 40 ||
        bytes[1] > 40)
        return nullptr;
    int width = bytes[0], height = bytes[1];
    // A smaller picture leaves the right and bottom transparent.
    std::memset(smileyPixels, 0, sizeof smileyPixels);
    for (int y = 0; y < 2 * height; ++y)
        for (int x = 0; x < 2 * width; ++x)
            smileyPixels[y * 80 + x] = bytes[2 + size_t(y / 2) * width + x / 2];
    return &smiley;
}

FaceImage* SolidFace255() {
    for (int y = 0; y < 255; ++y)
        for (int x = 0; x < 255; ++x) solidPixels[y * 255 + x] = uint8_t(1 + (x * 3 + y) % 250);
    return &solid;
}

void UseBenchFace() {
    UseFace(BenchFace());
}

void UseFace(FaceImage* image) {
    FaceTable[0] = image;
    FaceCount = 1;
}

int OpaqueCount(const FaceImage* f) {
    int n = 0;
    for (int i = 0; i < f->width * f->height; ++i) n += f->pixels[i] != 0;
    return n;
}

// CompileFaces must have run, since this draws from CompiledTable. Where places overlap, the later
// base wins.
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
    // Copying starts only after all actors are composed, so an earlier rectangle also shows later
    // actors overlapping it. Transparent pixels bring the background over the old screen.
    for (int i = 0; i < DrawCount; ++i) {
        const FaceImage* f = FaceTable[ActorTable[i].face];
        for (int r = 0; r < f->height; ++r)
            for (int k = 0; k < f->width; ++k) {
                int32_t at = bases[i] + r * 320 + k;
                if (at < 64000) screen[size_t(at)] = composed[size_t(at)];
            }
    }
    return screen;
}
