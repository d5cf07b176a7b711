// What the face benchmarks share: a fresh headless PC, the 40 x 40 test face, the 15 actor
// places, and the interpreter's picture that every result is checked against.
#pragma once

#include <cstdint>
#include <vector>

#include "facelib/faces.h"

constexpr int kFaceSide = 40;
constexpr int kActors = 15;

// Empty heap, no native code, headless PC with the exit trap set, WorkBuffer and BackBuffer
// taken; both buffers hold the same pattern of dots.
void StartBenchPc();

// The test face: 40 x 40, a round head with a transparent margin and eyes, nose and mouth
// cut out, about 65 % opaque, in colours 16..79. Put into FaceTable entry 0 with FaceCount 1.
FaceImage* BenchFace();
void UseBenchFace();
// The examples' smiley (40 x 40, 57 % opaque) scaled 2x to the editor's largest face, 80 x 80;
// nullptr when examples/smiley.fac cannot be read.
FaceImage* SmileyFace80();
// The largest face, 255 x 255, every pixel opaque in a spread of colours 1..250.
FaceImage* SolidFace255();
// Puts a face into FaceTable entry 0 with FaceCount 1.
void UseFace(FaceImage* image);
int OpaqueCount(const FaceImage* face);

// Top-left corners of the RenderFrame actors, spread over the show's range.
struct Place {
    int16_t x, y;
};
extern const Place kActorPlaces[kActors];

// A picture drawn by the interpreter: background with face 0's routine run at each base.
std::vector<uint8_t> RecordsPicture(const uint8_t* background, const int32_t* bases, int count);

// The screen RenderFrame must leave: oldScreen with each actor's rectangle of the composed
// picture, actors as ActorTable 0..DrawCount - 1 holds them, cut at the picture's end.
std::vector<uint8_t> ExpectedScreen(const uint8_t* oldScreen, const uint8_t* background);
