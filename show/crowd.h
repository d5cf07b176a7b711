// Crowd: the show's moving faces: their velocities, their set-up at start and the motion step
// that moves and bounces them inside columns 10..270 and rows 10..160 every frame.
//
// State: CrowdSize (the motion step moves actors 0..CrowdSize; 15 at start, 1..12 after every
// re-population) and the velocities dx, dy (each -2, -1, 1 or 2, only ever changing sign). The
// positions and the active and face fields live in the renderer's ActorTable.
#pragma once

#include <cstdint>

constexpr int kVelocities = 101; // dx and dy: indices 0..100

extern uint8_t CrowdSize;
extern int16_t dx[kVelocities];
extern int16_t dy[kVelocities];

// Actors 0..CrowdSize, four draws each, all four before the next actor's: horizontal sign,
// vertical sign, horizontal speed, vertical speed. Called once, at start-up.
void SetUpVelocities();

// Actors 0..CrowdSize in four passes: all active, all face 0, then every x (random(100) + 40),
// then every y (the same). Called once, after the faces are compiled.
void SetUpActors();

// One motion step of actors 0..CrowdSize: two random reversals (1 in 50 each), the move, the
// four edge reversals, then the four clamps 2 pixels inside the edge that was crossed.
// Called at the start of every frame.
void MoveActors();
