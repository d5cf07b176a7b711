// Compiled face renderer: turns every loaded face into a drawing routine of byte stores once,
// and composes the show's frames from the actor table in three passes (draw, show, restore).
//
// CompiledFace: zero or more 5-byte store records (0xC6, 0x84, displacement low, displacement
// high, colour 1..255: store the colour at base + displacement) and the end byte 0xCF, in
// row-major order of the face's opaque pixels; displacement = row * 320 + column. Each routine
// lives in a heap block of its length plus 5 bytes.
//
// State: CompiledTable (one routine per loaded face), ActorTable and DrawCount (written by the
// show, read here).
#pragma once

#include <cstdint>

#include "facelib/faces.h"

constexpr uint8_t kStoreOpcode = 0xC6;
constexpr uint8_t kStoreAddressing = 0x84;
constexpr uint8_t kRoutineEnd = 0xCF;
constexpr int kRecordBytes = 5;

struct Actor {
    int16_t face;   // index into FaceTable and CompiledTable
    uint8_t active; // non-zero: drawn
    int16_t x;      // screen column of the face's left edge
    int16_t y;      // screen row of the face's top edge
};

extern uint8_t* CompiledTable[kMaxFaces];
extern Actor ActorTable[kMaxFaces];
extern int16_t DrawCount;

// Builds CompiledTable entries 0..FaceCount - 1 from FaceTable (error 203 when the heap cannot
// supply a block). Called once, after LoadFaceList and before the first frame.
// Routines are assembled in a static area that holds the largest face (255 x 255); a pixel whose
// displacement would pass 65,535 gets no record. Each routine is also handed to
// TranslateRecords, whose native code, if any, the draw pass uses wherever the actor stands.
void CompileFaces();

// Draws actors 0..DrawCount - 1 into WorkBuffer through their routines, copies their rectangles
// to the screen and restores those rectangles from BackBuffer. Called once per frame.
// Every pass is clipped at the buffers' end; an actor whose face is not below FaceCount or whose
// top-left byte lies outside the buffers is left out of all three passes, and actors from 201 on
// are never looked at.
void RenderFrame();

// Runs a routine by interpreting its records against a buffer of 64,000 bytes: every store at
// base + displacement that falls inside the buffer is made, every other one is skipped (the
// clipping at the buffers' end). The portable path, and the reference for the native code.
void RunRecords(const uint8_t* routine, uint8_t* buffer, int32_t base);
