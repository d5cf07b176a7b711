// RedrawSlot: the grid, the preview, the trim of the plane, the pen colour taken from under the
// cursor, and sizes that a face file can carry beyond 80.
#include <gtest/gtest.h>

#include <vector>

#include "editor/screen.h"
#include "editor/slots.h"
#include "platform/video.h"
#include "tests/editor/editor_harness.h"

namespace {

TEST(RedrawSlot, TrimsThePlaneToTheImageAndLeavesColumnAndRow80) {
    StartEditor();
    EditSlot& slot = Slots[0];
    FillPlaneWithPattern(slot.plane);
    slot.sx = 20;
    slot.sy = 30;
    RedrawSlot();
    for (int r = 0; r < kPlaneRows; r++) {
        for (int c = 0; c < kPlaneStride; c++) {
            bool inImage = r < 30 && c < 20;
            bool trimmed = !inImage && r < 80 && c < 80;
            ASSERT_EQ(slot.plane[r * kPlaneStride + c], trimmed ? 0 : Pattern(r, c))
                << "row " << r << " column " << c;
        }
    }
    for (int r = 0; r < 80; r++) {
        for (int c = 0; c < 80; c++) {
            ASSERT_EQ(Pixel(185 + c, r), r < 30 && c < 20 ? Pattern(r, c) : 0) << r << ", " << c;
        }
    }
    // The preview frame is not redrawn and not overwritten.
    for (int y = 0; y <= 80; y++) EXPECT_EQ(Pixel(265, y), 17);
    for (int x = 184; x <= 265; x++) EXPECT_EQ(Pixel(x, 80), 17);
}

TEST(RedrawSlot, GridShowsThePlaneAsItWasBeforeTheTrim) {
    StartEditor();
    EditSlot& slot = Slots[0];
    FillPlaneWithPattern(slot.plane);
    slot.sx = 20;
    slot.sy = 30;
    RedrawSlot();
    EXPECT_TRUE(CellInteriorIs(19, 29, Pattern(29, 19)));
    EXPECT_TRUE(CellInteriorIs(20, 5, Pattern(5, 20)));   // beyond the image: the old colour
    EXPECT_TRUE(CellInteriorIs(35, 35, Pattern(35, 35))); // likewise
    RedrawSlot();
    EXPECT_TRUE(CellInteriorIs(19, 29, Pattern(29, 19)));
    EXPECT_TRUE(CellInteriorIs(20, 5, 0));
    EXPECT_TRUE(CellInteriorIs(35, 35, 0));
    // Widening again brings back zeros, not the old pixels.
    slot.sx = 80;
    slot.sy = 80;
    RedrawSlot();
    EXPECT_EQ(slot.plane[5 * kPlaneStride + 40], 0);
    EXPECT_EQ(Pixel(185 + 40, 5), 0);
}

TEST(RedrawSlot, GridAtTheLastViewShowsPlaneColumnAndRow80) {
    StartEditor();
    EditSlot& slot = Slots[0];
    FillPlaneWithPattern(slot.plane);
    slot.viewX = 45;
    slot.viewY = 45;
    RedrawSlot();
    RedrawSlot();
    EXPECT_TRUE(CellInteriorIs(35, 0, Pattern(45, 80)));
    EXPECT_TRUE(CellInteriorIs(0, 35, Pattern(80, 45)));
    EXPECT_TRUE(CellInteriorIs(35, 35, Pattern(80, 80)));
    EXPECT_EQ(StatusLine(VideoMemory, 2), "X=45");
    EXPECT_EQ(StatusLine(VideoMemory, 3), "Y=45");
}

TEST(RedrawSlot, TakesThePenColourFromUnderTheCursor) {
    struct Case {
        uint8_t covered;
        uint8_t marker;
    };
    const std::vector<Case> cases = {{7, 107}, {200, 44}, {155, 255}, {156, 0}, {0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.covered));
        StartEditor();
        cursorX = 3;
        cursorY = 4;
        RemoveSwatchMarker();
        PenColour = 30;
        DrawSwatchMarker();
        Slots[0].plane[4 * kPlaneStride + 3] = c.covered;
        RedrawSlot();
        EXPECT_EQ(PenColour, c.covered);
        EXPECT_EQ(UnderColour, c.covered);
        EXPECT_EQ(Pixel(CellCentre(3), CellCentre(4)), c.marker);
        EXPECT_TRUE(CellInteriorIs(3, 4, c.covered));
        // The old pen's swatch marker is gone and the new one is not drawn yet.
        EXPECT_EQ(Pixel(SwatchCentreX(30), SwatchCentreY(30)), 30);
        EXPECT_EQ(Pixel(SwatchCentreX(c.covered), SwatchCentreY(c.covered)), c.covered);
        EXPECT_EQ(StatusLine(VideoMemory, 2), "X=3");
        EXPECT_EQ(StatusLine(VideoMemory, 3), "Y=4");
    }
}

TEST(RedrawSlot, EmptyImageClearsThePreviewAndTheFirst80ColumnsAndRows) {
    struct Case {
        uint8_t sx, sy;
    };
    for (Case c : {Case{80, 0}, Case{0, 80}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << int(c.sx) << " x " << int(c.sy));
        StartEditor();
        EditSlot& slot = Slots[0];
        FillPlaneWithPattern(slot.plane);
        slot.sx = 80;
        slot.sy = 80;
        RedrawSlot();
        slot.sx = c.sx;
        slot.sy = c.sy;
        RedrawSlot();
        for (int r = 0; r < kPlaneRows; r++) {
            for (int col = 0; col < kPlaneStride; col++) {
                bool kept = r >= 80 || col >= 80;
                ASSERT_EQ(slot.plane[r * kPlaneStride + col], kept ? Pattern(r, col) : 0);
            }
        }
        for (int y = 0; y < 80; y++) {
            for (int x = 185; x < 265; x++) ASSERT_EQ(Pixel(x, y), 0) << x << ", " << y;
        }
        EXPECT_EQ(StatusLine(VideoMemory, 5), "SX=" + std::to_string(c.sx));
    }
}

// A face file can carry sizes up to 255; the redraw shows and trims only the first 80 columns
// and rows and touches nothing outside the plane and the preview.
TEST(RedrawSlot, SizesAbove80StayInsideThePreviewAndThePlane) {
    StartEditor();
    EditSlot& slot = Slots[0];
    FillPlaneWithPattern(slot.plane);
    slot.sx = 200;
    slot.sy = 255;
    RedrawSlot();
    for (int r = 0; r < kPlaneRows; r++) {
        for (int c = 0; c < kPlaneStride; c++) {
            ASSERT_EQ(slot.plane[r * kPlaneStride + c], Pattern(r, c)) << r << ", " << c;
        }
    }
    for (int y = 0; y < 80; y++) {
        for (int x = 0; x < 80; x++) ASSERT_EQ(Pixel(185 + x, y), Pattern(y, x));
        EXPECT_EQ(Pixel(265, y), 17);
        for (int x = 266; x < 320; x++) {
            if (y >= 8 && y < 48 && x >= 272) continue; // status text
            ASSERT_EQ(Pixel(x, y), 0) << x << ", " << y;
        }
    }
    for (int x = 184; x <= 265; x++) EXPECT_EQ(Pixel(x, 80), 17);
    EXPECT_EQ(StatusLine(VideoMemory, 5), "SX=200");
    EXPECT_EQ(StatusLine(VideoMemory, 6), "SY=255");
}

// With such sizes the view keys can scroll the window past the end of the plane: those cells
// show 0 and painting there leaves memory past the plane alone.
TEST(RedrawSlot, WindowPastThePlaneShowsZeroAndTakesNoPaint) {
    StartEditor();
    EditSlot& slot = Slots[0];
    FillPlaneWithPattern(slot.plane);
    slot.sx = 255;
    slot.sy = 255;
    slot.viewX = 100;
    slot.viewY = 100;
    RedrawSlot();
    for (int cy = 0; cy < kGridCells; cy++) {
        for (int cx = 0; cx < kGridCells; cx++) ASSERT_TRUE(CellInteriorIs(cx, cy, 0));
    }
    std::vector<uint8_t> before(slot.plane, slot.plane + kPlaneBytes);
    cursorX = 35;
    cursorY = 35;
    PenColour = 9;
    Press(' ');
    EXPECT_TRUE(CellInteriorIs(35, 35, 9));
    EXPECT_EQ(std::vector<uint8_t>(slot.plane, slot.plane + kPlaneBytes), before);
}

} // namespace
