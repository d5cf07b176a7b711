// The show's random draws in their order over start-up, a frame and a re-population, checked
// against the DOS build's generator step by step.
#include <algorithm>
#include <cstring>
#include <vector>

#include "facelib/faces.h"
#include "facelib/renderer.h"
#include "platform/host.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "show/crowd.h"
#include "show/noise.h"
#include "show/show.h"
#include "tests/show/show_fixture.h"

namespace {

constexpr uint32_t kSeed = 4242;

// What start-up must leave behind, predicted from the seed alone.
struct Prediction {
    int16_t dx[16], dy[16], x[16], y[16];
    std::vector<uint8_t> screen = std::vector<uint8_t>(64000, 0);
};

void PredictDots(Lcg& lcg, std::vector<uint8_t>& screen) {
    for (int dot = 0; dot <= 128000; ++dot) {
        uint8_t colour = uint8_t(lcg.Next(256));
        int column = lcg.Next(320);
        int row = lcg.Next(200);
        screen[row * 320 + column] = colour;
    }
}

Prediction PredictStartup(Lcg& lcg) {
    Prediction p;
    for (int i = 0; i <= 15; ++i) {
        p.dx[i] = int16_t(lcg.Next(2));
        p.dy[i] = int16_t(lcg.Next(2));
        if (p.dx[i] == 0) p.dx[i] = -1;
        if (p.dy[i] == 0) p.dy[i] = -1;
        p.dx[i] = int16_t(p.dx[i] * (lcg.Next(2) + 1));
        p.dy[i] = int16_t(p.dy[i] * (lcg.Next(2) + 1));
    }
    PredictDots(lcg, p.screen);
    for (int i = 0; i <= 15; ++i) p.x[i] = int16_t(lcg.Next(100) + 40);
    for (int i = 0; i <= 15; ++i) p.y[i] = int16_t(lcg.Next(100) + 40);
    return p;
}

class Sequence : public ShowTest {
  protected:
    void SetUp() override {
        StartPc(kSeed);
        InFolder(EXAMPLES_DIR, [] { ShowStartup(); });
    }
};

TEST_F(Sequence, StartupDrawsVelocitiesDotsThenPositions) {
    Lcg lcg{kSeed};
    Prediction p = PredictStartup(lcg);
    EXPECT_EQ(GetRandSeed(), lcg.seed);
    EXPECT_EQ(CrowdSize, 15);
    EXPECT_EQ(DrawCount, 15);
    EXPECT_GT(FaceCount, 1);
    for (int i = 0; i <= 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dx[i], p.dx[i]);
        EXPECT_EQ(dy[i], p.dy[i]);
        EXPECT_EQ(ActorTable[i].x, p.x[i]);
        EXPECT_EQ(ActorTable[i].y, p.y[i]);
        EXPECT_EQ(ActorTable[i].face, 0);
        EXPECT_EQ(ActorTable[i].active, 1);
    }
    EXPECT_TRUE(std::equal(p.screen.begin(), p.screen.end(), VideoMemory));
    EXPECT_EQ(std::memcmp(BackBuffer, VideoMemory, 64000), 0);
    EXPECT_EQ(std::memcmp(WorkBuffer, VideoMemory, 64000), 0);
}

TEST_F(Sequence, FrameDrawsTwicePerMovedActorThenOnce) {
    Lcg lcg{GetRandSeed()};
    int16_t x[16], y[16], vx[16], vy[16];
    for (int i = 0; i <= 15; ++i) {
        vx[i] = dx[i];
        vy[i] = dy[i];
        if (lcg.Next(50) == 1) vx[i] = int16_t(-vx[i]);
        if (lcg.Next(50) == 1) vy[i] = int16_t(-vy[i]);
        x[i] = int16_t(ActorTable[i].x + vx[i]);
        y[i] = int16_t(ActorTable[i].y + vy[i]);
    }
    ASSERT_NE(lcg.Next(1000), 1) << "pick a seed without a re-population in the first frame";
    std::vector<uint8_t> background(VideoMemory, VideoMemory + 64000);
    ShowFrame();
    EXPECT_EQ(GetRandSeed(), lcg.seed);
    for (int i = 0; i <= 15; ++i) { // start positions lie in 40..139: no edge is reached
        EXPECT_EQ(ActorTable[i].x, x[i]);
        EXPECT_EQ(ActorTable[i].y, y[i]);
        EXPECT_EQ(dx[i], vx[i]);
        EXPECT_EQ(dy[i], vy[i]);
    }
    // Face 0 drawn at actors 0..14 in order over the background, only their rectangles shown;
    // actor 15 moves but is neither drawn nor shown.
    const FaceImage* face = FaceTable[0];
    std::vector<uint8_t> composed = background;
    for (int i = 0; i < 15; ++i)
        for (int r = 0; r < face->height; ++r)
            for (int k = 0; k < face->width; ++k)
                if (uint8_t v = face->pixels[r * face->width + k])
                    composed[(y[i] + r) * 320 + x[i] + k] = v;
    std::vector<uint8_t> expected = background;
    for (int i = 0; i < 15; ++i)
        for (int r = 0; r < face->height; ++r)
            for (int k = 0; k < face->width; ++k) {
                int at = (y[i] + r) * 320 + x[i] + k;
                expected[at] = composed[at];
            }
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), VideoMemory));
    EXPECT_EQ(std::memcmp(WorkBuffer, BackBuffer, 64000), 0);
}

// A seed from which, with CrowdSize + 1 actors moved, the 1-in-1000 test comes out 1.
uint32_t SeedForRepopulation(int crowdSize) {
    for (uint32_t s = 1;; ++s) {
        Lcg lcg{s};
        for (int i = 0; i < 2 * (crowdSize + 1); ++i) lcg.Next(50);
        if (lcg.Next(1000) == 1) return s;
    }
}

TEST_F(Sequence, RepopulationScattersDotsOverTheLastFrame) {
    uint32_t seed = SeedForRepopulation(15);

    // The frame as drawn, before its dots: run it once and put everything back.
    Actor actors[16];
    int16_t keepDx[16], keepDy[16];
    std::memcpy(actors, ActorTable, sizeof actors);
    std::memcpy(keepDx, dx, sizeof keepDx);
    std::memcpy(keepDy, dy, sizeof keepDy);
    std::vector<uint8_t> before(VideoMemory, VideoMemory + 64000);
    SetRandSeed(seed);
    MoveActors();
    RenderFrame();
    std::vector<uint8_t> drawn(VideoMemory, VideoMemory + 64000);
    std::memcpy(ActorTable, actors, sizeof actors);
    std::memcpy(dx, keepDx, sizeof keepDx);
    std::memcpy(dy, keepDy, sizeof keepDy);
    std::memcpy(VideoMemory, before.data(), 64000);

    Lcg lcg{seed};
    for (int i = 0; i < 2 * 16 + 1; ++i) lcg.Next(1);
    std::vector<uint8_t> expected = drawn;
    PredictDots(lcg, expected);
    int crowd = lcg.Next(12) + 1;

    SetRandSeed(seed);
    ShowFrame();
    EXPECT_EQ(GetRandSeed(), lcg.seed);
    EXPECT_EQ(CrowdSize, crowd);
    EXPECT_EQ(DrawCount, crowd);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), VideoMemory));
    EXPECT_EQ(std::memcmp(BackBuffer, VideoMemory, 64000), 0);
    EXPECT_EQ(std::memcmp(WorkBuffer, VideoMemory, 64000), 0);

    // The next frame moves actors 0..crowd and leaves the rest where they stood.
    std::memcpy(actors, ActorTable, sizeof actors);
    for (int i = 0; i <= crowd; ++i) {
        lcg.Next(50);
        lcg.Next(50);
    }
    uint16_t again = lcg.Next(1000);
    ShowFrame();
    if (again != 1) {
        EXPECT_EQ(GetRandSeed(), lcg.seed);
        EXPECT_EQ(CrowdSize, crowd);
    }
    for (int i = crowd + 1; i <= 15; ++i) {
        EXPECT_EQ(ActorTable[i].x, actors[i].x);
        EXPECT_EQ(ActorTable[i].y, actors[i].y);
    }
    EXPECT_NE(ActorTable[crowd].x, actors[crowd].x);
}

} // namespace

// The window's pace counts kPcDrawsPerSecond draws as one second of the PC, the time a scatter
// took there: a scatter must draw exactly that many, or the show's pace in a window changes.
TEST_F(Sequence, AScatterDrawsOneSecondOfThePcsRandomNumbers) {
    SetRandSeed(kSeed);
    ScatterNoise();
    Lcg lcg{kSeed};
    uint32_t draws = 0;
    while (lcg.seed != GetRandSeed() && draws <= 2 * kPcDrawsPerSecond) {
        lcg.Next(1);
        ++draws;
    }
    EXPECT_EQ(draws, kPcDrawsPerSecond);
}
