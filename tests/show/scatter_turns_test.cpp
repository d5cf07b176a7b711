// The scatter as a host sees it: this executable's own host notes, at every RandomDraw turn, the
// seed and the screen, which is what the window shows and paces by while the dots appear. The
// scatter must give the same turns, with the same seed and the same screen at each, as the DOS
// build's loop of three calls of Random a dot, from wherever the count of draws stands.
#include <cstdint>
#include <cstring>
#include <vector>

#include "facelib/display.h"
#include "platform/host.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "show/noise.h"
#include "tests/show/show_fixture.h"

namespace {

struct Turn {
    uint32_t seed;
    uint64_t screenHash;
    bool operator==(const Turn&) const = default;
};
std::vector<Turn> Turns;

uint64_t ScreenHash() {
    uint64_t h = 14695981039346656037u; // FNV-1a
    for (uint8_t byte : VideoMemory) h = (h ^ byte) * 1099511628211u;
    return h;
}

// The DOS build's scatter: colour, column and row from three calls of Random a dot.
void ScatterThroughRandom() {
    for (int dot = 0; dot < kNoiseDots; ++dot) {
        uint8_t colour = uint8_t(Random(256));
        uint16_t column = Random(kScreenWidth);
        uint16_t row = Random(kScreenHeight);
        VideoMemory[row * kScreenWidth + column] = colour;
    }
}

class ScatterTurns : public ShowTest {};

TEST_F(ScatterTurns, EachTurnSeesTheSeedAndScreenOfTheDosLoop) {
    for (uint16_t beforeTurn : {1, 2, 3, 4, 700, 1024}) {
        SCOPED_TRACE(testing::Message() << "turn with draw " << beforeTurn);
        std::vector<Turn> runs[2];
        for (int run = 0; run < 2; ++run) {
            while (RandomDrawsBeforeTurn() != beforeTurn) Random(1);
            for (int i = 0; i < kScreenBytes; ++i) VideoMemory[i] = uint8_t(i * 7);
            SetRandSeed(0x12345678u);
            Turns.clear();
            if (run == 0)
                ScatterThroughRandom();
            else
                ScatterNoise();
            runs[run] = Turns;
            runs[run].push_back({GetRandSeed(), ScreenHash()}); // and the end
        }
        ASSERT_EQ(runs[0].size(),
                  size_t(1 + (3 * kNoiseDots + kDrawsPerTurn - beforeTurn) / kDrawsPerTurn));
        ASSERT_EQ(runs[1].size(), runs[0].size());
        for (size_t i = 0; i < runs[0].size(); ++i)
            ASSERT_TRUE(runs[1][i] == runs[0][i]) << "turn " << i;
    }
}

} // namespace

// This executable's host: the headless one's script turns are not needed, only the notes.
bool HostStart() {
    return true;
}
void HostTakeTurn(HostTurn why) {
    if (why == HostTurn::RandomDraw) Turns.push_back({GetRandSeed(), ScreenHash()});
}
void HostStop() {}
bool HostWriteScreenshot(const char*) {
    return false;
}
int HostKeepFile(int, const char*, int, bool) {
    return 0;
}
