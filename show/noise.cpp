// Noise: random dots onto the screen, then the screen into both buffers.
//
// The dots are exactly those of three calls of Random a dot, but the generator is stepped here,
// inlined: a dot's three seeds are each computed from the seed before the dot (jump-ahead), so
// the only chain from dot to dot is one multiply and add, and the divisions by 320 and 200 are
// by constants. The run time still counts every draw, and the host gets its turn with every
// 1,024th draw with the screen showing every dot drawn before it, as with Random.
#include "show/noise.h"

#include <cstdint>
#include <cstring>

#include "facelib/display.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace {

// The generator: seed := seed * kMultiplier + 1 (mod 2^32); k steps at once are
// seed * Multiplier(k) + Increment(k).
constexpr uint32_t kMultiplier = 134775813u;
constexpr uint32_t Multiplier(int steps) {
    uint32_t m = 1;
    for (int i = 0; i < steps; ++i) m *= kMultiplier;
    return m;
}
constexpr uint32_t Increment(int steps) {
    uint32_t c = 0;
    for (int i = 0; i < steps; ++i) c = c * kMultiplier + 1;
    return c;
}
constexpr uint32_t kM1 = Multiplier(1), kC1 = Increment(1);
constexpr uint32_t kM2 = Multiplier(2), kC2 = Increment(2);
constexpr uint32_t kM3 = Multiplier(3), kC3 = Increment(3);

// The dots first to first + count - 1, from the seed before the first; returns the seed after
// the last. Each dot: colour = random(256), column = random(320), row = random(200).
uint32_t Dots(uint32_t seed, int32_t count) {
    uint8_t* screen = VideoMemory;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t colourSeed = seed * kM1 + kC1;
        uint32_t columnSeed = seed * kM2 + kC2;
        uint32_t rowSeed = seed * kM3 + kC3;
        uint32_t column = (columnSeed >> 16) % kScreenWidth;
        uint32_t row = (rowSeed >> 16) % kScreenHeight;
        screen[row * kScreenWidth + column] = uint8_t(colourSeed >> 16);
        seed = rowSeed;
    }
    return seed;
}

// The seed after draws more steps of the generator (0..2).
uint32_t Step(uint32_t seed, uint32_t draws) {
    for (uint32_t i = 0; i < draws; ++i) seed = seed * kM1 + kC1;
    return seed;
}

} // namespace

void ScatterNoise() {
    constexpr uint32_t kDraws = 3 * kNoiseDots;
    uint32_t seed = GetRandSeed(); // the seed before dot `dot`
    int32_t dot = 0;               // the next dot to store
    uint32_t counted = 0;          // draws counted so far
    while (counted < kDraws) {
        uint32_t beforeTurn = RandomDrawsBeforeTurn();
        if (kDraws - counted < beforeTurn) {
            RandomCountDraws(uint16_t(kDraws - counted));
            break;
        }
        // The turn comes with draw `turnDraw` (from 0): every dot whose three draws come
        // before it is on the screen, and the seed is the one that draw would step.
        uint32_t turnDraw = counted + beforeTurn - 1;
        int32_t complete = int32_t(turnDraw / 3);
        seed = Dots(seed, complete - dot);
        dot = complete;
        SetRandSeed(Step(seed, turnDraw % 3));
        RandomCountDraws(uint16_t(beforeTurn));
        counted += beforeTurn;
    }
    seed = Dots(seed, kNoiseDots - dot);
    SetRandSeed(seed);
    std::memcpy(BackBuffer, VideoMemory, kScreenBytes);
    std::memcpy(WorkBuffer, VideoMemory, kScreenBytes);
}
