// The dots: whatever the run time's count of draws stands at when the scatter begins, the
// screen, both buffers and the final seed are the DOS build's, and the count moves on by
// 384,003 draws, as three calls of Random a dot would move it, so the host's turns fall with
// the same draws.
#include <algorithm>
#include <cstring>
#include <vector>

#include "facelib/display.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "show/noise.h"
#include "tests/show/show_fixture.h"

namespace {

class Noise : public ShowTest {};

// Random(1) until the next turn comes with the n-th draw from now.
void SetDrawsBeforeTurn(uint16_t n) {
    while (RandomDrawsBeforeTurn() != n) Random(1);
}

TEST_F(Noise, DotsSeedAndDrawCountAreThoseOfThreeRandomCallsADot) {
    // The turn with each of a dot's three draws, with the first and the last draw of all (384,003
    // is 375 * 1,024 + 3), and with none of the first 1,023 draws.
    for (uint16_t beforeTurn : {1, 2, 3, 4, 5, 6, 512, 1023, 1024}) {
        for (uint32_t seed : {0u, 1u, 0xDEADBEEFu}) {
            SCOPED_TRACE(testing::Message()
                         << "turn with draw " << beforeTurn << ", seed " << seed);
            SetDrawsBeforeTurn(beforeTurn);
            std::vector<uint8_t> expected(64000);
            for (size_t i = 0; i < expected.size(); ++i) expected[i] = uint8_t(i * 13 + seed);
            std::memcpy(VideoMemory, expected.data(), 64000);
            Lcg lcg{seed};
            for (int dot = 0; dot < kNoiseDots; ++dot) {
                uint8_t colour = uint8_t(lcg.Next(256));
                int column = lcg.Next(320);
                int row = lcg.Next(200);
                expected[size_t(row * 320 + column)] = colour;
            }
            SetRandSeed(seed);
            ScatterNoise();
            EXPECT_EQ(GetRandSeed(), lcg.seed);
            EXPECT_EQ(RandomDrawsBeforeTurn(), 1024 - (1024 - beforeTurn + 3 * kNoiseDots) % 1024);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), VideoMemory));
            EXPECT_EQ(std::memcmp(BackBuffer, VideoMemory, 64000), 0);
            EXPECT_EQ(std::memcmp(WorkBuffer, VideoMemory, 64000), 0);
        }
    }
}

} // namespace
