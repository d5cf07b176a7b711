// The crowd's motion step: reversals, moves, edge reversals and clamps.
#include "facelib/renderer.h"
#include "platform/runtime.h"
#include "show/crowd.h"
#include "tests/show/show_fixture.h"

namespace {

// A seed from which actor 0's two reversal draws come out as asked.
uint32_t SeedForReversals(bool reverseX, bool reverseY) {
    for (uint32_t s = 0;; ++s) {
        Lcg lcg{s};
        bool x = lcg.Next(50) == 1;
        bool y = lcg.Next(50) == 1;
        if (x == reverseX && y == reverseY) return s;
    }
}

using Crowd = ShowTest;

TEST_F(Crowd, MotionRulesAtTheEdges) {
    struct Case {
        int x, dx, y, dy;
        bool reverseX, reverseY;
        int xAfter, dxAfter, yAfter, dyAfter;
    };
    const Case cases[] = {
        {270, 1, 160, 1, false, false, 268, -1, 158, -1},
        {269, 2, 159, 2, false, false, 268, -2, 158, -2},
        {10, -2, 10, -2, false, false, 12, 2, 12, 2},
        {11, -1, 11, -1, false, false, 10, -1, 10, -1}, // exactly on the edge: stays
        {268, 2, 158, 2, false, false, 270, 2, 160, 2}, // exactly on the edge: stays
        {12, -2, 12, -2, false, false, 10, -2, 10, -2}, // exactly on the edge: stays
        {100, 2, 100, -1, true, false, 98, -2, 99, -1}, // random reversal before the move
        {100, 2, 100, -1, false, true, 102, 2, 101, 1}, // the vertical one
        {10, 2, 160, -1, true, true, 12, 2, 158, -1},   // turned at the edge, bounced back
        {270, -1, 10, 2, true, true, 268, -1, 12, 2},
    };
    CrowdSize = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "x " << c.x << " dx " << c.dx << " y " << c.y << " dy " << c.dy);
        SetRandSeed(SeedForReversals(c.reverseX, c.reverseY));
        ActorTable[0] = {0, 1, int16_t(c.x), int16_t(c.y)};
        dx[0] = int16_t(c.dx);
        dy[0] = int16_t(c.dy);
        MoveActors();
        EXPECT_EQ(ActorTable[0].x, c.xAfter);
        EXPECT_EQ(dx[0], c.dxAfter);
        EXPECT_EQ(ActorTable[0].y, c.yAfter);
        EXPECT_EQ(dy[0], c.dyAfter);
    }
}

TEST_F(Crowd, MovesActorsUpToCrowdSizeAndKeepsThemInside) {
    SetRandSeed(99);
    CrowdSize = 15;
    SetUpVelocities();
    SetUpActors();
    ActorTable[16] = {0, 1, 500, 500};
    for (int frame = 0; frame < 20000; ++frame) {
        MoveActors();
        for (int i = 0; i <= 15; ++i) {
            ASSERT_GE(ActorTable[i].x, 10);
            ASSERT_LE(ActorTable[i].x, 270);
            ASSERT_GE(ActorTable[i].y, 10);
            ASSERT_LE(ActorTable[i].y, 160);
            ASSERT_TRUE(dx[i] == -2 || dx[i] == -1 || dx[i] == 1 || dx[i] == 2);
            ASSERT_TRUE(dy[i] == -2 || dy[i] == -1 || dy[i] == 1 || dy[i] == 2);
        }
    }
    EXPECT_EQ(ActorTable[16].x, 500); // beyond CrowdSize: untouched
}

} // namespace
