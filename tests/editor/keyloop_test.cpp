// The key pass: the three navigation modes at their edges, the lock states read per key,
// painting, the colour pick-up, the slot switch, keys that are no command, and Esc.
#include <gtest/gtest.h>

#include <vector>

#include "editor/keyloop.h"
#include "editor/screen.h"
#include "editor/slots.h"
#include "platform/console.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "tests/editor/editor_harness.h"

namespace {

// Rows with this key show what a pass does when no movement is asked for: values in range stay
// put, while a view or cursor left outside a smaller image still goes back to 0.
constexpr uint8_t kInsert = 82; // a navigation key that no mode uses

// Moves the cursor and its marker as the end of a key pass would.
void PlaceCursor(int cx, int cy) {
    // The marker covers the centre pixel of the old cell, so the saved colour goes back first,
    // while cursorX and cursorY still name that cell.
    PutPixel(int16_t(CellCentre(cursorX)), int16_t(CellCentre(cursorY)), uint8_t(UnderColour));
    cursorX = int16_t(cx);
    cursorY = int16_t(cy);
    // The colour has to be read before the marker is drawn; read afterwards, UnderColour would
    // hold the marker's colour and the next move would leave that in the cell.
    UnderColour = GetPixel(int16_t(CellCentre(cx)), int16_t(CellCentre(cy)));
    DrawCursorMarker();
}

// Sets the pen colour with its swatch marker, as a palette key would.
void SetPen(int colour) {
    // The marker belongs to the swatch of the current PenColour, so it is removed before the pen
    // changes and drawn again after.
    RemoveSwatchMarker();
    PenColour = int16_t(colour);
    DrawSwatchMarker();
}

// Caps Lock selects palette mode. Down and Up step the pen by 1, Right and Left by 16, because the
// swatches run down columns of 16.
TEST(PaletteMode, StepsThePenThroughTheSwatches) {
    struct Case {
        int start;
        uint8_t scan;
        int expected;
        bool scrollLockToo;
    };
    // A step past either end lands on the opposite end instead of wrapping modulo 256: 250 + 16
    // gives 0, not 10, and 5 - 16 gives 255, not 245. The step 239 + 16 = 255 still fits. The last
    // two rows show that Caps Lock wins when Scroll Lock is on as well.
    const std::vector<Case> cases = {
        {250, kRight, 0, false}, {5, kLeft, 255, false},   {255, kDown, 0, false},
        {0, kUp, 255, false},    {15, kDown, 16, false},   {16, kUp, 15, false},
        {16, kRight, 32, false}, {100, kLeft, 84, false},  {239, kRight, 255, false},
        {240, kRight, 0, false}, {40, kPageUp, 40, false}, {40, kPageDown, 40, false},
        {40, kHome, 40, false},  {40, kEnd, 40, false},    {40, kInsert, 40, false},
        {40, kRight, 56, true},  {40, kUp, 39, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " scan " << int(c.scan)
                                        << (c.scrollLockToo ? " with Scroll Lock" : ""));
        StartEditor();
        SetPen(c.start);
        PressWithLocks(c.scan, true, c.scrollLockToo);
        EXPECT_EQ(PenColour, c.expected);
        // A marked swatch shows its colour plus 100 at the centre, cut to a byte: swatch 255 shows
        // 355 - 256 = 99.
        EXPECT_EQ(Pixel(SwatchCentreX(c.expected), SwatchCentreY(c.expected)),
                  uint8_t(c.expected + 100));
        // When the pen stayed, its swatch still carries the marker, so the plain colour can only
        // be expected after a real change.
        if (c.start != c.expected) {
            EXPECT_EQ(Pixel(SwatchCentreX(c.start), SwatchCentreY(c.start)), c.start);
        }
        // The colour box shows the pen at the start of the pass, then the new one.
        EXPECT_EQ(Pixel(184, 160), c.start);
        EXPECT_EQ(Pixel(205, 180), c.start);
        // Nothing else moved.
        EXPECT_EQ(cursorX, 0);
        EXPECT_EQ(Slots[0].viewX, 0);
        EXPECT_EQ(Slots[0].viewY, 0);
        // This key is no command, so its pass changes no pen and merely lets the colour box catch
        // up with the one chosen before.
        Press('a');
        EXPECT_EQ(Pixel(184, 160), c.expected);
        EXPECT_EQ(Pixel(205, 180), c.expected);
        EXPECT_EQ(Pixel(194, 170), c.expected);
    }
}

// Scroll Lock alone selects view mode, where the keys move the slot's view and the cursor keeps
// its cell on the grid.
TEST(ViewMode, ScrollsWithinTheImageAndRepaintsTheGrid) {
    struct Case {
        uint8_t sx, sy, viewX, viewY, scan, expectedX, expectedY;
    };
    // The largest view position is the size minus 35, or 0 for smaller images: 80 gives 45, 36
    // gives 1 and 35 gives 0. At 45 the last cell, 35, shows column 80, one past the image. Left
    // and Up from 0 jump to the far end, while Right and Down stop there.
    const std::vector<Case> cases = {
        {80, 80, 0, 0, kLeft, 45, 0},    {80, 80, 45, 0, kRight, 45, 0},
        {80, 80, 44, 0, kRight, 45, 0},  {80, 80, 10, 0, kRight, 11, 0},
        {80, 80, 10, 0, kLeft, 9, 0},    {80, 80, 30, 0, kEnd, 45, 0},
        {80, 80, 30, 7, kHome, 0, 7},    {80, 80, 0, 0, kUp, 0, 45},
        {80, 80, 0, 45, kDown, 0, 45},   {80, 80, 3, 30, kPageDown, 3, 45},
        {80, 80, 3, 30, kPageUp, 3, 0},  {80, 80, 12, 13, kInsert, 12, 13},
        {20, 20, 0, 0, kRight, 0, 0},    {20, 20, 0, 0, kLeft, 0, 0},
        {20, 20, 0, 0, kEnd, 0, 0},      {20, 20, 0, 0, kHome, 0, 0},
        {20, 20, 0, 0, kDown, 0, 0},     {20, 20, 0, 0, kUp, 0, 0},
        {20, 20, 0, 0, kPageDown, 0, 0}, {80, 20, 10, 0, kRight, 11, 0},
        {20, 80, 0, 10, kDown, 0, 11},   {36, 36, 1, 1, kRight, 1, 1},
        {35, 35, 0, 0, kEnd, 0, 0},      {20, 20, 45, 45, kInsert, 0, 0}, // shrunk under the view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.sx) << " x " << int(c.sy) << " view " << int(c.viewX) << ", "
                     << int(c.viewY) << " scan " << int(c.scan));
        StartEditor();
        EditSlot& slot = Slots[0];
        // The plane is filled without a redraw, so the grid still shows the old content and the
        // pattern can only reach it through the key pass.
        FillPlaneWithPattern(slot.plane);
        slot.sx = c.sx;
        slot.sy = c.sy;
        slot.viewX = c.viewX;
        slot.viewY = c.viewY;
        PlaceCursor(2, 3);
        // A stale grid: the key must repaint every cell, also when the view stays.
        for (int cy = 0; cy < kGridCells; cy++) {
            // One wrong pixel inside each cell is enough for the interior check below to notice a
            // cell that was skipped.
            for (int cx = 0; cx < kGridCells; cx++)
                PutPixel(int16_t(5 * cx + 1), int16_t(5 * cy + 1), 255);
        }
        PressWithLocks(c.scan, false, true);
        EXPECT_EQ(slot.viewX, c.expectedX);
        EXPECT_EQ(slot.viewY, c.expectedY);
        for (int cy = 0; cy < kGridCells; cy++) {
            for (int cx = 0; cx < kGridCells; cx++) {
                ASSERT_TRUE(CellInteriorIs(cx, cy, Pattern(c.expectedY + cy, c.expectedX + cx)))
                    << "cell " << cx << ", " << cy;
            }
        }
        // The cursor stays on cell (2, 3) while the image moves beneath it, so the saved colour
        // must come from the new view: with the view at (45, 0) that is row 3, column 47.
        uint8_t under = Pattern(c.expectedY + 3, c.expectedX + 2);
        EXPECT_EQ(UnderColour, under);
        EXPECT_EQ(Pixel(CellCentre(2), CellCentre(3)), uint8_t(under + 100));
        EXPECT_EQ(cursorX, 2);
        EXPECT_EQ(cursorY, 3);
        // The status lines give image coordinates, view plus cell, so the same view reads X=47 and
        // Y=3.
        EXPECT_EQ(StatusLine(VideoMemory, 2), "X=" + std::to_string(c.expectedX + 2));
        EXPECT_EQ(StatusLine(VideoMemory, 3), "Y=" + std::to_string(c.expectedY + 3));
        // The preview is not touched.
        EXPECT_EQ(Pixel(185, 0), 0);
    }
}

// With both locks off the keys move the cursor over the cells and the view stays where it is.
TEST(CursorMode, MovesTheCursorWithinItsLimits) {
    struct Case {
        uint8_t sx, sy;
        int x, y;
        uint8_t scan;
        int expectedX, expectedY;
    };
    // The cursor may stand on cell sx or sy, one past the image, as far as the grid's last cell,
    // 35. Size 20 therefore allows 0 to 20: Right from 20 wraps to 0 and Left from 0 to 20. End
    // aims at cell 35, which is out of range there, so the cursor ends at 0.
    const std::vector<Case> cases = {
        {80, 80, 35, 4, kRight, 0, 4},   {80, 80, 0, 4, kLeft, 35, 4},
        {80, 80, 5, 4, kRight, 6, 4},    {80, 80, 5, 4, kLeft, 4, 4},
        {80, 80, 10, 4, kLeft, 9, 4},    {80, 80, 10, 4, kEnd, 35, 4},
        {80, 80, 10, 4, kHome, 0, 4},    {80, 80, 4, 35, kDown, 4, 0},
        {80, 80, 4, 0, kUp, 4, 35},      {80, 80, 4, 10, kPageDown, 4, 35},
        {80, 80, 4, 10, kPageUp, 4, 0},  {80, 80, 6, 7, kInsert, 6, 7},
        {20, 20, 20, 4, kRight, 0, 4},   {20, 20, 0, 4, kLeft, 20, 4},
        {20, 20, 19, 4, kRight, 20, 4},  {20, 20, 5, 4, kEnd, 0, 4},
        {20, 20, 4, 5, kPageDown, 4, 0}, {20, 20, 4, 0, kUp, 4, 20},
        {20, 20, 4, 20, kDown, 4, 0},    {20, 80, 4, 30, kDown, 4, 31},
        {20, 20, 35, 35, kInsert, 0, 0}, // left over from a bigger slot
        {20, 20, 35, 35, kLeft, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.sx) << " x " << int(c.sy) << " cursor " << c.x
                                        << ", " << c.y << " scan " << int(c.scan));
        StartEditor();
        EditSlot& slot = Slots[0];
        FillPlaneWithPattern(slot.plane);
        RedrawSlot(); // the grid shows the pattern; the sizes change afterwards, as X and Y do
        slot.sx = c.sx;
        slot.sy = c.sy;
        PlaceCursor(c.x, c.y);
        PressWithLocks(c.scan, false, false);
        EXPECT_EQ(cursorX, c.expectedX);
        EXPECT_EQ(cursorY, c.expectedY);
        // The view is at (0, 0) here, so cell numbers and plane coordinates are the same.
        uint8_t under = Pattern(c.expectedY, c.expectedX);
        EXPECT_EQ(UnderColour, under);
        EXPECT_EQ(Pixel(CellCentre(c.expectedX), CellCentre(c.expectedY)), uint8_t(under + 100));
        // A cell the cursor has left must show its own colour again; one it stayed on still has
        // the marker.
        if (c.x != c.expectedX || c.y != c.expectedY) {
            EXPECT_EQ(Pixel(CellCentre(c.x), CellCentre(c.y)), Pattern(c.y, c.x));
        }
        EXPECT_EQ(StatusLine(VideoMemory, 2), "X=" + std::to_string(c.expectedX));
        EXPECT_EQ(StatusLine(VideoMemory, 3), "Y=" + std::to_string(c.expectedY));
    }
}

// The mode of an extended key comes from the lock states when it is handled, not when typed.
TEST(NavigationModes, LockStatesAreReadWhenEachKeyIsHandled) {
    StartEditor();
    TypeKey(0, kRight);
    TypeKey(0, kRight);
    TypeKey(0, kRight);
    // Each pass takes one of the three waiting keys, so the same Right acts on the pen (0 to 16),
    // then the view (0 to 1), then the cursor (0 to 1).
    SetLocks(true, false);
    KeyPass();
    SetLocks(false, true);
    KeyPass();
    SetLocks(false, false);
    KeyPass();
    EXPECT_EQ(PenColour, 16);
    EXPECT_EQ(Slots[0].viewX, 1);
    EXPECT_EQ(cursorX, 1);
}

TEST(Paint, PaintsTheCellThePlaneAndThePreview) {
    struct Case {
        const char* what;
        uint8_t sx, sy, viewX, viewY;
        int x, y;
        int column, row; // the plane byte under the cursor
        // True where the cell lies outside the image but within 80 x 80, such as column 20 of a
        // 20-wide image; a redraw wipes that byte. Column or row 80 keeps its paint.
        bool clearedByRedraw;
    };
    // The plane position is view plus cell: view (10, 20) with cell (3, 4) gives column 13, row
    // 24.
    const std::vector<Case> cases = {
        {"inside the image", 80, 80, 0, 0, 3, 4, 3, 4, false},
        {"inside, scrolled", 80, 80, 10, 20, 3, 4, 13, 24, false},
        {"on column sx", 20, 20, 0, 0, 20, 5, 20, 5, true},
        {"on row sy", 20, 20, 0, 0, 5, 20, 5, 20, true},
        {"on column 80", 80, 80, 45, 0, 35, 2, 80, 2, false},
        {"on row 80", 80, 80, 0, 45, 1, 35, 1, 80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartEditor();
        EditSlot& slot = Slots[0];
        slot.sx = c.sx;
        slot.sy = c.sy;
        slot.viewX = c.viewX;
        slot.viewY = c.viewY;
        RedrawSlot();
        PlaceCursor(c.x, c.y);
        SetPen(9);
        Press(' ');
        EXPECT_TRUE(CellInteriorIs(c.x, c.y, 9));
        EXPECT_EQ(Pixel(CellCentre(c.x), CellCentre(c.y)), 109);
        EXPECT_EQ(UnderColour, 9);
        EXPECT_EQ(PenColour, 9);
        int at = c.row * kPlaneStride + c.column;
        EXPECT_EQ(slot.plane[at], 9);
        // On column or row 80 this lands on the preview frame, which nothing redraws.
        EXPECT_EQ(Pixel(185 + c.column, c.row), 9);
        // The plane starts out blank, so a single nonzero byte proves that the paint touched no
        // other position.
        int written = 0;
        for (int b = 0; b < kPlaneBytes; b++) written += slot.plane[b] != 0;
        EXPECT_EQ(written, 1);

        // Painting alone leaves the byte outside the image in place; the redraw decides whether it
        // survives, in the plane and the preview alike.
        RedrawSlot();
        EXPECT_EQ(slot.plane[at], c.clearedByRedraw ? 0 : 9);
        EXPECT_EQ(Pixel(185 + c.column, c.row), c.clearedByRedraw ? 0 : 9);
    }
}

TEST(PickUp, UTakesTheColourUnderTheCursor) {
    for (char key : {'U', 'u'}) {
        SCOPED_TRACE(key);
        StartEditor();
        PlaceCursor(3, 4);
        SetPen(7);
        Press(' ');
        PressExtended(kRight);
        SetPen(23);
        Press(key);
        EXPECT_EQ(PenColour, 0); // the cell right of the painted one
        EXPECT_EQ(Pixel(SwatchCentreX(23), SwatchCentreY(23)), 23);
        // This is the centre of swatch 0, which shows 0 + 100 while colour 0 is the pen and 0
        // again once the pen moves on.
        EXPECT_EQ(Pixel(212, 102), 100);
        PressExtended(kLeft);
        Press(key);
        EXPECT_EQ(PenColour, 7);
        EXPECT_EQ(Pixel(212, 102), 0);
        EXPECT_EQ(Pixel(SwatchCentreX(7), SwatchCentreY(7)), 107);
    }
}

TEST(SlotSwitch, PlusAndMinusWrapAround) {
    struct Case {
        int start;
        char key;
        int expected;
    };
    const std::vector<Case> cases = {
        {0, '+', 1}, {8, '+', 9}, {9, '+', 0}, {0, '-', 9}, {1, '-', 0}, {5, '-', 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.key);
        StartEditor();
        CurrentSlot = uint8_t(c.start);
        // CurrentSlot was set directly, so the screen has to be brought in line by hand before the
        // switch is tried.
        RedrawSlot();
        ShowSlotNumber();
        EditSlot& target = Slots[c.expected];
        FillPlaneWithPattern(target.plane);
        target.viewX = 10;
        target.viewY = 5;
        PlaceCursor(2, 3);
        SetPen(44);
        Press(c.key);
        EXPECT_EQ(CurrentSlot, c.expected);
        EXPECT_EQ(TextAt(VideoMemory, 25, 19, 1), std::to_string(c.expected));
        // The cursor keeps its cell over the new slot's own view and takes its colour.
        EXPECT_EQ(cursorX, 2);
        EXPECT_EQ(cursorY, 3);
        EXPECT_TRUE(CellInteriorIs(0, 0, Pattern(5, 10)));
        // Switching also picks up the pen: view (10, 5) plus cell (2, 3) is column 12, row 8 of
        // the new slot, and the 44 set above is replaced.
        EXPECT_EQ(PenColour, Pattern(8, 12));
        EXPECT_EQ(UnderColour, Pattern(8, 12));
        EXPECT_EQ(StatusLine(VideoMemory, 2), "X=12");
        // The preview shows the plane from its origin, unaffected by the view, so column 30, row
        // 40 appears at x = 185 + 30.
        EXPECT_EQ(Pixel(185 + 30, 40), Pattern(40, 30));
        // No swatch marker until the next key.
        for (int n = 0; n < 256; n++) ASSERT_EQ(Pixel(SwatchCentreX(n), SwatchCentreY(n)), n);
        Press('a');
        EXPECT_EQ(Pixel(SwatchCentreX(PenColour), SwatchCentreY(PenColour)),
                  uint8_t(PenColour + 100));
    }
}

TEST(SlotSwitch, EachSlotKeepsItsPixels) {
    StartEditor();
    PlaceCursor(1, 1);
    SetPen(9);
    Press(' ');
    Press('+');
    EXPECT_TRUE(CellInteriorIs(1, 1, 0));
    EXPECT_EQ(Pixel(186, 1), 0);
    Press('-');
    EXPECT_TRUE(CellInteriorIs(1, 1, 9));
    EXPECT_EQ(Pixel(186, 1), 9);
    // The pen became 0 on the blank cell of slot 1; it is 9 again because the way back picks up
    // the painted cell, not because the pen was remembered.
    EXPECT_EQ(PenColour, 9);
}

TEST(Keys, AKeyThatIsNoCommandChangesNothing) {
    for (char key : std::string("aAzZ19!?/\\@#CPbBqQ")) {
        SCOPED_TRACE(key);
        StartEditor();
        FillPlaneWithPattern(Slots[0].plane);
        RedrawSlot();
        PlaceCursor(4, 5);
        // Any pass draws the swatch marker and fills the colour box. Both are put on the screen
        // beforehand, or the comparison would fail for reasons unrelated to the key.
        DrawSwatchMarker();
        for (int y = 160; y <= 180; y++) {
            for (int x = 184; x <= 205; x++) PutPixel(int16_t(x), int16_t(y), uint8_t(PenColour));
        }
        std::vector<uint8_t> screen(VideoMemory, VideoMemory + kScreenBytes);
        std::vector<uint8_t> plane(Slots[0].plane, Slots[0].plane + kPlaneBytes);
        int16_t pen = PenColour;
        Press(key);
        EXPECT_TRUE(std::vector<uint8_t>(VideoMemory, VideoMemory + kScreenBytes) == screen);
        EXPECT_TRUE(std::vector<uint8_t>(Slots[0].plane, Slots[0].plane + kPlaneBytes) == plane);
        EXPECT_EQ(PenColour, pen);
        EXPECT_EQ(CurrentSlot, 0);
        EXPECT_EQ(cursorX, 4);
        EXPECT_EQ(cursorY, 5);
    }
}

TEST(Keys, EscapeReturnsToTheStartupTextModeWithExitCode0) {
    StartEditor();
    EXPECT_EQ(ExitCodeOf([] { Press(27); }), 0); // -1: Esc did not end the program
    EXPECT_EQ(BiosGetMode(), LastMode());
    // Without this check the line above would also pass if the remembered mode were itself the
    // graphics mode.
    EXPECT_NE(BiosGetMode(), kModeGraphics);
}

} // namespace
