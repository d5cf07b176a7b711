// The --record GIF: every frame comes back exactly, with its colours and for as long as it was
// shown.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/window/window_record.h"
#include "tests/support/run_program.h"
#include "tests/window/gif_playback.h"

namespace {

std::vector<uint8_t> Colours(uint8_t seed) {
    std::vector<uint8_t> rgb(768);
    for (int i = 0; i < 768; ++i) rgb[i] = uint8_t(i * 7 + seed * 31);
    return rgb;
}

std::vector<uint8_t> Shown(const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> out(64000 * 3);
    for (int i = 0; i < 64000; ++i)
        for (int c = 0; c < 3; ++c) out[i * 3 + c] = rgb[pixels[i] * 3 + c];
    return out;
}

TEST(WindowRecord, FramesComeBackExactlyWithTheirTimes) {
    std::string path = MakeTempDir("record") + "/run.gif";
    ASSERT_TRUE(RecordStart(path.c_str(), true));
    EXPECT_TRUE(Recording());

    std::vector<uint8_t> pixels(64000), colours = Colours(1);
    for (int i = 0; i < 64000; ++i) pixels[i] = uint8_t(i % 251);
    std::vector<std::vector<uint8_t>> want;
    std::vector<int> wantDelays;

    RecordFrame(1000, pixels.data(), colours.data()); // 0.00 s
    want.push_back(Shown(pixels, colours));
    pixels[5 * 320 + 7] = 200;                        // one pixel changes
    pixels[150 * 320 + 300] = 3;                      // and another far away
    RecordFrame(1050, pixels.data(), colours.data()); // the first shown for 5 hundredths
    wantDelays.push_back(5);
    // Frames 1 and 1.5 hundredths later come too soon for a GIF to show both, so the last of
    // them takes the place of the one at 1050; a changed pixel in colour 0 keeps colour 0 from
    // being the transparent index of unchanged pixels.
    pixels[0] = 9;
    RecordFrame(1060, pixels.data(), colours.data());
    pixels[1] = 10;
    pixels[2] = 0;
    RecordFrame(1065, pixels.data(), colours.data());
    want.push_back(Shown(pixels, colours));
    wantDelays.push_back(7);
    colours = Colours(2); // new colours, same pixels
    RecordFrame(1120, pixels.data(), colours.data());
    want.push_back(Shown(pixels, colours));
    EXPECT_TRUE(RecordStop(1500));
    wantDelays.push_back(38);
    EXPECT_FALSE(Recording());

    int aspect = -1;
    std::vector<GifFrame> frames = PlayGif(path, &aspect);
    EXPECT_EQ(aspect, 38); // 4:3 pixels
    ASSERT_EQ(frames.size(), want.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(frames[i].rgb == want[i]) << "frame " << i;
        EXPECT_EQ(frames[i].delay, wantDelays[i]) << "frame " << i;
    }
}

TEST(WindowRecord, ARunWithoutFramesStillGivesAPicture) {
    std::string path = MakeTempDir("record") + "/empty.gif";
    ASSERT_TRUE(RecordStart(path.c_str(), false));
    EXPECT_TRUE(RecordStop(123));
    int aspect = -1;
    std::vector<GifFrame> frames = PlayGif(path, &aspect);
    EXPECT_EQ(aspect, 0);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rgb, std::vector<uint8_t>(64000 * 3, 0));
}

TEST(WindowRecord, AFileThatCannotBeCreatedIsReported) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RecordStart("/nonexistent-folder/run.gif", false));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/nonexistent-folder/run.gif"), std::string::npos) << err;
    EXPECT_FALSE(Recording());
}

} // namespace
