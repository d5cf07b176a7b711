// Where the screen goes in the window: whole-number scales, letterboxing, 4:3 and square pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "hosts/window/window_scale.h"

namespace {

TEST(WindowScale, WholeNumberScalesCentredWithBars) {
    struct {
        int outW, outH;
        bool square;
        WindowView want;
    } cases[] = {
        // 4:3: 320 x 240 per scale step; a whole multiple of 200 rows needs no smoothing.
        {1600, 1200, false, {0, 0, 1600, 1200, 0, 0}},
        {640, 480, false, {0, 0, 640, 480, 640, 600}},
        {1000, 480, false, {180, 0, 640, 480, 640, 600}},  // bars left and right
        {700, 1000, false, {30, 260, 640, 480, 640, 600}}, // bars above and below
        {959, 719, false, {159, 119, 640, 480, 640, 600}}, // just short of scale 3
        {960, 720, false, {0, 0, 960, 720, 960, 800}},
        // Square pixels: 320 x 200 per step, always exact with nearest pixels.
        {640, 400, true, {0, 0, 640, 400, 0, 0}},
        {1024, 768, true, {32, 84, 960, 600, 0, 0}},
        // A HiDPI output twice the window's size gets twice the scale.
        {2560, 1600, true, {0, 0, 2560, 1600, 0, 0}},
    };
    for (const auto& c : cases) {
        WindowView v = FitScreen(c.outW, c.outH, c.square);
        SCOPED_TRACE(::testing::Message()
                     << c.outW << "x" << c.outH << (c.square ? " square" : ""));
        EXPECT_EQ(v.x, c.want.x);
        EXPECT_EQ(v.y, c.want.y);
        EXPECT_EQ(v.w, c.want.w);
        EXPECT_EQ(v.h, c.want.h);
        EXPECT_EQ(v.stepW, c.want.stepW);
        EXPECT_EQ(v.stepH, c.want.stepH);
    }
}

TEST(WindowScale, SmallWindowsKeepTheAspect) {
    for (bool square : {false, true}) {
        for (int w = 20; w < 700; w += 37) {
            for (int h = 20; h < 500; h += 29) {
                WindowView v = FitScreen(w, h, square);
                SCOPED_TRACE(::testing::Message() << w << "x" << h << (square ? " square" : ""));
                ASSERT_GE(v.x, 0);
                ASSERT_GE(v.y, 0);
                ASSERT_LE(v.x + v.w, w);
                ASSERT_LE(v.y + v.h, h);
                // Never distorted: within a pixel of the aspect.
                int shownH = square ? 200 : 240;
                EXPECT_LE(std::abs(v.w * shownH - v.h * 320), 320);
                // And it fills one of the two directions.
                EXPECT_TRUE(v.w == w || v.h == h || v.w % 320 == 0);
                // A whole-number enlargement always covers the view.
                if (v.stepW) {
                    EXPECT_GE(v.stepW, v.w);
                    EXPECT_GE(v.stepH, v.h);
                    EXPECT_EQ(v.stepW % 320, 0);
                    EXPECT_EQ(v.stepH % 200, 0);
                }
            }
        }
    }
}

TEST(WindowScale, DefaultScaleFitsTheDesktop) {
    EXPECT_EQ(DefaultWindowScale(1920, 1080, false), 3); // 960 x 720
    EXPECT_EQ(DefaultWindowScale(1024, 700, false), 2);  // 960 x 720 would not fit
    EXPECT_EQ(DefaultWindowScale(1024, 768, true), 3);   // 960 x 600
    EXPECT_EQ(DefaultWindowScale(800, 600, false), 2);
    EXPECT_EQ(DefaultWindowScale(320, 200, false), 1);
}

// The one-pass 4:3 rows: every screen row shows one row whole or blends two neighbours, rows go
// down the picture in order, and each screen row lies at least half in the row it shows most of;
// from scale 2 on (1.2 screen rows a row leave no room for it at scale 1) two blended rows
// never follow each other and every row of the picture is shown whole at least once.
TEST(WindowScale, MixedRowsAreSharp) {
    for (int scale = 1; scale <= 6; ++scale) {
        WindowView v = FitScreen(320 * scale, 240 * scale, false);
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        if (v.stepW == 0) continue; // 1,200 rows: nearest pixels alone are exact
        std::vector<RowMix> rows(size_t(v.h));
        MixRows(v, rows.data());
        std::vector<int> whole(200, 0);
        for (int r = 0; r < v.h; ++r) {
            SCOPED_TRACE(r);
            const RowMix& m = rows[size_t(r)];
            ASSERT_GE(m.top, 0);
            ASSERT_LT(m.top + (m.weight ? 1 : 0), 200);
            ASSERT_GE(m.weight, 0);
            ASSERT_LT(m.weight, 256);
            double centre = (r + 0.5) * 200 / v.h; // in rows of the picture
            int shown = m.weight < 128 ? m.top : m.top + 1;
            EXPECT_LE(std::abs(centre - (shown + 0.5)), 0.5 + 0.5 * 200 / v.h);
            if (r > 0) {
                EXPECT_GE(m.top, rows[size_t(r) - 1].top);
                if (scale >= 2) {
                    EXPECT_FALSE(m.weight && rows[size_t(r) - 1].weight);
                }
            }
            if (m.weight == 0) ++whole[size_t(m.top)];
        }
        for (int row = 0; row < 200 && scale >= 2; ++row)
            EXPECT_GT(whole[size_t(row)], 0) << "row " << row;
    }
}

TEST(WindowScale, ScaleOptionTakesTheLargestThatFits) {
    struct {
        int requested, usableW, usableH;
        bool square;
        int want;
    } cases[] = {
        {2, 1920, 1080, false, 2},  // fits as asked
        {4, 1920, 1080, false, 4},  // 1280 x 960 still fits 1080 rows less the title bar
        {5, 1920, 1080, false, 4},  // 1600 x 1200 would not
        {16, 1024, 768, false, 3},  // 960 x 720 fills the height exactly with the title bar
        {16, 1024, 768, true, 3},   // 960 x 600; 1280 is too wide
        {6, 3840, 2160, true, 6},   // a large screen takes large scales
        {16, 3840, 2160, false, 8}, // 2560 x 1920 of 2160 rows
        {3, 320, 200, false, 1},    // never below 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.requested << " on " << c.usableW << "x" << c.usableH
                                          << (c.square ? " square" : ""));
        EXPECT_EQ(FittingWindowScale(c.requested, c.usableW, c.usableH, c.square), c.want);
    }
}

} // namespace
