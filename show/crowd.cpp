// Crowd: velocities, actor set-up and the motion step with its edge rules.
#include "show/crowd.h"

#include "facelib/renderer.h"
#include "platform/runtime.h"

// Keeps each actor's velocity in dx[i] and dy[i] under the same index as its position in
// ActorTable. The two set-up functions fill these from Random, and MoveActors then updates both
// once a frame. They all draw from one shared generator, so adding, dropping or reordering a draw
// changes what a given seed shows.
uint8_t CrowdSize = 15;
int16_t dx[kVelocities];
int16_t dy[kVelocities];

namespace {

constexpr int16_t kLeftEdge = 10;
constexpr int16_t kRightEdge = 270;
constexpr int16_t kTopEdge = 10;
constexpr int16_t kBottomEdge = 160;
constexpr int16_t kBounceInset = 2;

} // namespace

void SetUpVelocities() {
    for (int i = 0; i <= CrowdSize; ++i) {
        dx[i] = int16_t(Random(2));
        dy[i] = int16_t(Random(2));
        // Random(2) gives 0 or 1; turning 0 into -1 leaves a pure sign, so no actor stands still.
        if (dx[i] == 0) dx[i] = -1;
        if (dy[i] == 0) dy[i] = -1;
        dx[i] = int16_t(dx[i] * (Random(2) + 1));
        dy[i] = int16_t(dy[i] * (Random(2) + 1));
    }
}

void SetUpActors() {
    for (int i = 0; i <= CrowdSize; ++i) ActorTable[i].active = 1;
    for (int i = 0; i <= CrowdSize; ++i) ActorTable[i].face = 0;
    for (int i = 0; i <= CrowdSize; ++i) ActorTable[i].x = int16_t(Random(100) + 40);
    for (int i = 0; i <= CrowdSize; ++i) ActorTable[i].y = int16_t(Random(100) + 40);
}

void MoveActors() {
    // As in the DOS show, actors 0..CrowdSize move while RenderFrame draws only 0..CrowdSize - 1:
    // the actor numbered CrowdSize moves unseen.
    int last = CrowdSize;
    for (int i = 0; i <= last; ++i) {
        Actor& actor = ActorTable[i];
        if (Random(50) == 1) dx[i] = int16_t(-dx[i]);
        if (Random(50) == 1) dy[i] = int16_t(-dy[i]);
        actor.x = int16_t(actor.x + dx[i]);
        actor.y = int16_t(actor.y + dy[i]);
        // The reversals test the position before the clamps pull it back inside; after them no
        // test would hold. From x 269 with dx 2, x becomes 271, dx -2 and x 268.
        if (actor.x > kRightEdge) dx[i] = int16_t(-dx[i]);
        if (actor.y > kBottomEdge) dy[i] = int16_t(-dy[i]);
        if (actor.x < kLeftEdge) dx[i] = int16_t(-dx[i]);
        if (actor.y < kTopEdge) dy[i] = int16_t(-dy[i]);
        if (actor.x > kRightEdge) actor.x = kRightEdge - kBounceInset;
        if (actor.y > kBottomEdge) actor.y = kBottomEdge - kBounceInset;
        if (actor.x < kLeftEdge) actor.x = kLeftEdge + kBounceInset;
        if (actor.y < kTopEdge) actor.y = kTopEdge + kBounceInset;
    }
}
