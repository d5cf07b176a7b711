// The twelve image transformations on small asymmetric images: the pixels each one moves, the
// ScratchPlane cells each one writes (and no others), and the clipboard's interplay with them.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <tuple>

#include "editor/transform.h"
#include "tests/editor/commands_fixture.h"

namespace {

// Where a new plane cell's value comes from: another cell of the old plane, 0, or (kept) the
// cell itself.
struct Source {
    int r, c;
    // When set, the new value is 0 and r and c are not read.
    bool zero;
};

// One image command with its expected effect written as two functions of the cell position. The
// checks compare each cell of both planes with these, so a stray write shows up as well as a wrong
// move. The lambdas in the table capture nothing and so convert to plain function pointers.
struct ImageOp {
    const char* name;
    void (*run)();
    // The source of new cell (r, c) for a cell the command moves; {r, c} itself otherwise.
    Source (*source)(int sx, int sy, int r, int c);
    // What ScratchPlane cell (r, c) holds afterwards, or -1 when the command leaves it alone.
    int (*scratch)(const PlaneBytes& oldPlane, const PlaneBytes& newPlane, int sx, int sy, int r,
                   int c);
};

// Tests the upper bounds only; the callers count r and c up from 0.
bool InImage(int sx, int sy, int r, int c) {
    return r < sy && c < sx;
}

// The scratch rule of the mirror and the flip: the finished image is left in ScratchPlane at its
// own position, and cells outside the image are not written. It may take the value from the new
// plane because that plane is itself checked against the old one.
int NewImage(const PlaneBytes&, const PlaneBytes& newPlane, int sx, int sy, int r, int c) {
    return InImage(sx, sy, r, c) ? At(newPlane, r, c) : -1;
}

const ImageOp kImageOps[] = {
    {"MirrorImage", MirrorImage,
     [](int sx, int sy, int r, int c) {
         // With sx 5, column 0 comes from column 4 and column 2 from itself.
         return InImage(sx, sy, r, c) ? Source{r, sx - 1 - c, false} : Source{r, c, false};
     },
     NewImage},
    {"FlipImage", FlipImage,
     [](int sx, int sy, int r, int c) {
         // With sy 3, row 0 comes from row 2 and row 1 stays.
         return InImage(sx, sy, r, c) ? Source{sy - 1 - r, c, false} : Source{r, c, false};
     },
     NewImage},
    {"RotateRight", RotateRight,
     [](int sx, int sy, int r, int c) {
         // Adding sx - 1 instead of taking 1 away keeps the left side of % from going negative:
         // with sx 5, column 0 comes from (0 + 4) % 5 = 4 and column 3 from 7 % 5 = 2. InImage is
         // tested first, so sx is at least 1 when the division runs.
         return InImage(sx, sy, r, c) ? Source{r, (c + sx - 1) % sx, false} : Source{r, c, false};
     },
     [](const PlaneBytes& oldPlane, const PlaneBytes&, int sx, int sy, int r, int c) {
         // Column 0 of the scratch keeps the pixel that wraps round, here the old last one of each
         // image row.
         return c == 0 && r < sy ? int(At(oldPlane, r, sx - 1)) : -1;
     }},
    {"RotateLeft", RotateLeft,
     [](int sx, int sy, int r, int c) {
         // With sx 5, column 4 wraps to column 0.
         return InImage(sx, sy, r, c) ? Source{r, (c + 1) % sx, false} : Source{r, c, false};
     },
     [](const PlaneBytes& oldPlane, const PlaneBytes&, int, int sy, int r, int c) {
         // The pixel pushed out on the left is the one kept, so the scratch column equals the old
         // first column.
         return c == 0 && r < sy ? int(At(oldPlane, r, 0)) : -1;
     }},
    // The up and down rotations move whole plane rows, columns 80..90 included.
    {"RotateDown", RotateDown,
     [](int, int sy, int r, int c) {
         // The width plays no part here: a row moves with its whole stride. With sy 3, row 0 comes
         // from row 2.
         return r < sy ? Source{(r + sy - 1) % sy, c, false} : Source{r, c, false};
     },
     [](const PlaneBytes& oldPlane, const PlaneBytes&, int, int sy, int r, int c) {
         // Scratch row 0 keeps the old last image row over the full stride, which matters to a
         // clipboard held in the same cells.
         return r == 0 ? int(At(oldPlane, sy - 1, c)) : -1;
     }},
    {"RotateUp", RotateUp,
     [](int, int sy, int r, int c) {
         return r < sy ? Source{(r + 1) % sy, c, false} : Source{r, c, false};
     },
     [](const PlaneBytes& oldPlane, const PlaneBytes&, int, int, int r, int c) {
         // The row that wraps round is row 0, so it lands in the scratch at its own position.
         return r == 0 ? int(At(oldPlane, 0, c)) : -1;
     }},
    {"EraseImage", EraseImage,
     [](int sx, int sy, int r, int c) {
         // Names the cell itself as the source and sets zero inside the image alone, so cells
         // outside are expected to keep their value.
         return Source{r, c, InImage(sx, sy, r, c)};
     },
     [](const PlaneBytes&, const PlaneBytes&, int, int, int, int) { return -1; }},
};

struct Size {
    int sx, sy;
};

// GoogleTest finds PrintTo through the type's namespace and uses it for parameters in its
// messages; without it a struct is shown as raw bytes.
void PrintTo(const ImageOp& op, std::ostream* os) {
    *os << op.name;
}
void PrintTo(const Size& size, std::ostream* os) {
    *os << size.sx << " x " << size.sy;
}
// A size odd both ways, a single column, a single row, the full 80 x 80, and one with the 36-pixel
// side of the window beside a side one longer.
const Size kImageSizes[] = {{5, 3}, {1, 4}, {4, 1}, {80, 80}, {36, 37}};

// Checks the whole plane, the whole ScratchPlane and the preview after one image command.
void ExpectImageOpResult(const ImageOp& op, int sx, int sy, const PlaneBytes& oldPlane) {
    PlaneBytes newPlane = PlaneCopy(Plane());
    int wrongPixels = 0, wrongScratch = 0, wrongPreview = 0;
    for (int r = 0; r < kPlaneRows; r++) {
        for (int c = 0; c < kPlaneStride; c++) {
            Source from = op.source(sx, sy, r, c);
            // The redraw that ends each command trims the plane after the move, so a trimmed cell
            // is 0 whatever was moved into it.
            int expected =
                from.zero || TrimmedCell(sx, sy, r, c) ? 0 : At(oldPlane, from.r, from.c);
            // The counter goes up at each wrong cell, but a message is written for the first three
            // only; the total is checked after the loops.
            if (At(newPlane, r, c) != expected && wrongPixels++ < 3)
                ADD_FAILURE() << "plane (" << c << ", " << r << ") is " << int(At(newPlane, r, c))
                              << ", expected " << expected;
            int scratch = op.scratch(oldPlane, newPlane, sx, sy, r, c);
            // A cell the command leaves alone must still hold the mark, so MarkScratch has to run
            // before the command.
            if (scratch < 0) scratch = kScratchMark;
            if (ScratchPlane[r * kPlaneStride + c] != scratch && wrongScratch++ < 3)
                ADD_FAILURE() << "scratch (" << c << ", " << r << ") is "
                              << int(ScratchPlane[r * kPlaneStride + c]) << ", expected "
                              << scratch;
            // The preview is 80 x 80 pixels from screen column 185. It agrees with the plane only
            // if the redraw came after the move.
            if (r < 80 && c < 80 && VideoMemory[r * kScreenWidth + 185 + c] != At(newPlane, r, c))
                wrongPreview++;
        }
    }
    EXPECT_EQ(wrongPixels, 0);
    EXPECT_EQ(wrongScratch, 0);
    EXPECT_EQ(wrongPreview, 0) << "the closing redraw did not show the new image";
}

// Takes its set-up from the fixture that the TEST_F tests use and adds a command and a size as the
// parameter.
class ImageOpTest : public EditorCommandsTest,
                    public ::testing::WithParamInterface<std::tuple<ImageOp, Size>> {};

// GoogleTest accepts only letters, digits and underscores here and needs unique names, so the size
// is written without spaces, as in RotateRight_5x3.
std::string ImageOpName(const ::testing::TestParamInfo<ImageOpTest::ParamType>& info) {
    const ImageOp& op = std::get<0>(info.param);
    const Size& size = std::get<1>(info.param);
    return std::string(op.name) + "_" + std::to_string(size.sx) + "x" + std::to_string(size.sy);
}

TEST_P(ImageOpTest, MovesItsPixelsAndWritesOnlyItsScratchCells) {
    const auto& [op, size] = GetParam();
    PrepareSlot(size.sx, size.sy);
    // The mark and the copy of the plane are taken right before the command, so the differences
    // found are its own.
    MarkScratch();
    PlaneBytes oldPlane = PlaneCopy(Plane());
    op.run();
    ExpectImageOpResult(op, size.sx, size.sy, oldPlane);
    // A command moves pixels and must leave the size as it was.
    EXPECT_EQ(Slots[CurrentSlot].sx, size.sx);
    EXPECT_EQ(Slots[CurrentSlot].sy, size.sy);
}

// Seven commands with five sizes give 35 tests.
INSTANTIATE_TEST_SUITE_P(AllSizes, ImageOpTest,
                         ::testing::Combine(::testing::ValuesIn(kImageOps),
                                            ::testing::ValuesIn(kImageSizes)),
                         ImageOpName);

// The examples a user sees: one row a b c d, one column A B C.
TEST_F(EditorCommandsTest, SmallRowAndColumnExamples) {
    struct Case {
        void (*run)();
        bool row; // the four-pixel row, else the three-pixel column
        const char* after;
    };
    const Case cases[] = {
        {MirrorImage, true, "dcba"}, {RotateRight, true, "dabc"}, {RotateLeft, true, "bcda"},
        {FlipImage, false, "CBA"},   {RotateDown, false, "CAB"},  {RotateUp, false, "BCA"},
    };
    // The cases share slot 0. Each sets its size and writes the pixels it later reads, so what an
    // earlier case left there does not count.
    for (const Case& test : cases) {
        const char* before = test.row ? "abcd" : "ABC";
        Slots[0].sx = test.row ? 4 : 1;
        Slots[0].sy = test.row ? 1 : 3;
        // Neighbours in a column are a whole stride apart, whatever the image width.
        for (int i = 0; before[i]; i++)
            Plane()[test.row ? i : i * kPlaneStride] = uint8_t(before[i]);
        test.run();
        std::string after;
        for (int i = 0; before[i]; i++) after += char(Plane()[test.row ? i : i * kPlaneStride]);
        EXPECT_EQ(after, test.after) << "from " << before;
    }
}

TEST_F(EditorCommandsTest, EachCommandFollowedByItsInverseGivesTheImageBack) {
    struct Pair {
        void (*first)();
        void (*second)();
    };
    // Mirrors and flips undo themselves. The rotations are listed in both orders, since either one
    // may be the one that loses the wrapped pixels.
    const Pair pairs[] = {{MirrorImage, MirrorImage},   {FlipImage, FlipImage},
                          {RotateRight, RotateLeft},    {RotateLeft, RotateRight},
                          {RotateDown, RotateUp},       {RotateUp, RotateDown},
                          {MirrorWindow, MirrorWindow}, {FlipWindow, FlipWindow}};
    for (const Size size : {Size{7, 5}, Size{80, 80}}) {
        for (const Pair& pair : pairs) {
            // A window command on a small image moves pixels out of it, and the redraw drops
            // them: only a window inside the plane's kept part can be mirrored back.
            bool windowCommand = pair.first == MirrorWindow || pair.first == FlipWindow;
            // At 7 x 5 this leaves the six image pairs; at 80 x 80 all eight run.
            if (windowCommand && size.sx < 80) continue;
            // At view 45 the window spans rows and columns 45 to 80, one past the image's last
            // pixel at 79. Those cells have to outlast the redraw for the second command to bring
            // them back.
            PrepareSlot(size.sx, size.sy, size.sx == 80 ? 45 : 0, size.sx == 80 ? 45 : 0);
            PlaneBytes before = PlaneCopy(Plane());
            pair.first();
            // Without this check a command that did nothing would pass as its own inverse.
            EXPECT_NE(PlaneCopy(Plane()), before);
            pair.second();
            EXPECT_EQ(PlaneCopy(Plane()), before) << size.sx << " x " << size.sy;
        }
    }
}

// A face file may load a width or height of 0; the rotations then must not touch the bytes
// before a row or before the plane, which belong to other slots' planes on the heap.
TEST_F(EditorCommandsTest, CommandsOnAnEmptyImageStayInsideThePlane) {
    // The window commands are left out, as they work on the block at the view and not on the image
    // size.
    void (*const ops[])() = {RotateRight, RotateLeft, RotateDown, RotateUp,
                             MirrorImage, FlipImage,  EraseImage};
    // With a width of 0 the last column, sx - 1, would be -1, the byte before the row; with a
    // height of 0 the last row would lie a whole stride before the plane.
    for (const Size size : {Size{0, 5}, Size{5, 0}, Size{0, 0}}) {
        for (auto op : ops) {
            // Slot 1 has a neighbour on both sides, so a write past either end of its plane can
            // show in slot 0 or 2.
            CurrentSlot = 1;
            PrepareSlot(size.sx, size.sy);
            for (int slot : {0, 2}) std::memset(Plane(slot), 0x55, kPlaneBytes);
            MarkScratch();
            PlaneBytes before = PlaneCopy(Plane());
            op();
            EXPECT_EQ(PlaneCopy(Plane()), before);
            for (int slot : {0, 2})
                EXPECT_EQ(PlaneCopy(Plane(slot)), PlaneBytes(kPlaneBytes, 0x55)) << "slot " << slot;
            // Not even the wrapped pixel or row is saved: on an empty image the scratch stays
            // wholly marked, unlike in the table above, whose sizes are at least 1.
            EXPECT_EQ(PlaneCopy(ScratchPlane), PlaneBytes(kPlaneBytes, kScratchMark));
        }
    }
}

// The window commands: the 36 x 36 block at the view, cells outside the image included.
struct WindowOp {
    const char* name;
    void (*run)();
    // Source of window cell (r, c), given the view.
    Source (*source)(int vx, int vy, int r, int c);
    bool writesScratch; // at the window's own plane position, the values before the redraw
};

const WindowOp kWindowOps[] = {
    {"MirrorWindow", MirrorWindow,
     [](int vx, int, int r, int c) {
         // The window's columns run from vx to vx + 35, and a mirrored pair adds up to 2 * vx +
         // 35. At vx 10, column 10 comes from 45 and column 45 from 10.
         return Source{r, 2 * vx + 35 - c, false};
     },
     true},
    {"FlipWindow", FlipWindow,
     [](int, int vy, int r, int c) {
         // The same rule for rows: at vy 15, row 15 comes from row 50.
         return Source{2 * vy + 35 - r, c, false};
     },
     true},
    {"EraseWindow", EraseWindow,
     [](int, int, int r, int c) {
         return Source{r, c, true};
     },
     false},
};

struct View {
    int sx, sy, vx, vy;
};

void PrintTo(const WindowOp& op, std::ostream* os) {
    *os << op.name;
}
void PrintTo(const View& view, std::ostream* os) {
    *os << view.sx << " x " << view.sy << " at (" << view.vx << ", " << view.vy << ")";
}
// The near corner, the far corner, an image smaller than the window, and a view that differs in x
// and y so that swapped axes show. In the last one the window covers rows 15 to 50, one past the
// image's last row 49.
const View kViews[] = {{80, 80, 0, 0}, {80, 80, 45, 45}, {20, 20, 0, 0}, {80, 50, 10, 15}};

class WindowOpTest : public EditorCommandsTest,
                     public ::testing::WithParamInterface<std::tuple<WindowOp, View>> {};

// Builds names such as FlipWindow_80x50_at_10_15, since the brackets and comma that PrintTo writes
// are not allowed in a test name.
std::string WindowOpName(const ::testing::TestParamInfo<WindowOpTest::ParamType>& info) {
    const WindowOp& op = std::get<0>(info.param);
    const View& view = std::get<1>(info.param);
    return std::string(op.name) + "_" + std::to_string(view.sx) + "x" + std::to_string(view.sy) +
           "_at_" + std::to_string(view.vx) + "_" + std::to_string(view.vy);
}

TEST_P(WindowOpTest, ChangesTheWindowOnly) {
    const auto& [op, view] = GetParam();
    PrepareSlot(view.sx, view.sy, view.vx, view.vy);
    MarkScratch();
    PlaneBytes oldPlane = PlaneCopy(Plane());
    op.run();
    int wrongPixels = 0, wrongScratch = 0;
    for (int r = 0; r < kPlaneRows; r++) {
        for (int c = 0; c < kPlaneStride; c++) {
            // The window is 36 cells each way from the view, whatever the image size.
            bool inWindow = r >= view.vy && r < view.vy + 36 && c >= view.vx && c < view.vx + 36;
            Source from = inWindow ? op.source(view.vx, view.vy, r, c) : Source{r, c, false};
            // Kept apart from the expected plane value because the scratch holds it as it was
            // before the trim. On the 20 x 20 image, MirrorWindow moves column 5 to column 30: the
            // scratch keeps the pixel there, while the plane has 0.
            int moved = from.zero ? 0 : At(oldPlane, from.r, from.c);
            int expected = TrimmedCell(view.sx, view.sy, r, c) ? 0 : moved;
            if (At(PlaneCopy(Plane()), r, c) != expected && wrongPixels++ < 3)
                ADD_FAILURE() << "plane (" << c << ", " << r << ")";
            int scratch = inWindow && op.writesScratch ? moved : kScratchMark;
            if (ScratchPlane[r * kPlaneStride + c] != scratch && wrongScratch++ < 3)
                ADD_FAILURE() << "scratch (" << c << ", " << r << ")";
        }
    }
    EXPECT_EQ(wrongPixels, 0);
    EXPECT_EQ(wrongScratch, 0);
}

// Three commands with four views give twelve tests.
INSTANTIATE_TEST_SUITE_P(Views, WindowOpTest,
                         ::testing::Combine(::testing::ValuesIn(kWindowOps),
                                            ::testing::ValuesIn(kViews)),
                         WindowOpName);

// The example a user meets first: h on a 20-pixel-wide image at view (0, 0).
TEST_F(EditorCommandsTest, MirrorWindowOnANarrowImage) {
    PrepareSlot(20, 80);
    PlaneBytes old = PlaneCopy(Plane());
    MirrorWindow();
    for (int c = 0; c < 20; c++) {
        // Only columns 16 to 19 have their source, 19 to 16, inside the image.
        int expected = c >= 16 ? At(old, 3, 35 - c) : 0; // columns 0..15 get the former 35..20
        EXPECT_EQ(Plane()[3 * kPlaneStride + c], expected) << "column " << c;
    }
    // The former columns 0 to 15 were moved here, outside the image, and the redraw cleared them,
    // so a second mirror could not bring them back.
    for (int c = 20; c < 36; c++) EXPECT_EQ(Plane()[3 * kPlaneStride + c], 0) << "column " << c;
}

TEST_F(EditorCommandsTest, CopyTakesTheWindowAndChangesNothingElse) {
    for (const View view : kViews) {
        PrepareSlot(view.sx, view.sy, view.vx, view.vy);
        MarkScratch();
        PlaneBytes plane = PlaneCopy(Plane());
        std::vector<uint8_t> screen(VideoMemory, VideoMemory + kScreenBytes);
        CopyWindow();
        EXPECT_EQ(PlaneCopy(Plane()), plane);
        EXPECT_EQ(std::vector<uint8_t>(VideoMemory, VideoMemory + kScreenBytes), screen)
            << "c must not change the screen";
        for (int r = 0; r < kPlaneRows; r++)
            for (int c = 0; c < kPlaneStride; c++) {
                // The copy goes to the top left corner of ScratchPlane whatever the view: at (10,
                // 15) the plane's cell in column 10, row 15 lands in cell (0, 0). The window
                // mirror and flip write at the window's own position instead.
                int expected =
                    r < 36 && c < 36 ? At(plane, view.vy + r, view.vx + c) : kScratchMark;
                ASSERT_EQ(ScratchPlane[r * kPlaneStride + c], expected) << c << ", " << r;
            }
    }
}

// A clipboard pattern unlike the plane's: 200..249.
void FillClipboard() {
    // A step of 3 from row to row makes a paste shifted by a row or a column show up: column 1 of
    // row 2 holds 207, of row 3 it holds 210.
    for (int r = 0; r < kPlaneRows; r++)
        for (int c = 0; c < kPlaneStride; c++)
            ScratchPlane[r * kPlaneStride + c] = uint8_t(200 + (r * 3 + c) % 50);
}

TEST_F(EditorCommandsTest, PasteWritesTheClipboardIntoTheWindow) {
    for (const View view : kViews) {
        PrepareSlot(view.sx, view.sy, view.vx, view.vy);
        FillClipboard();
        PlaneBytes scratch = PlaneCopy(ScratchPlane);
        PlaneBytes old = PlaneCopy(Plane());
        PasteWindow();
        // Pasting reads the clipboard without changing it, so one copy can be pasted again.
        EXPECT_EQ(PlaneCopy(ScratchPlane), scratch);
        for (int r = 0; r < kPlaneRows; r++)
            for (int c = 0; c < kPlaneStride; c++) {
                bool inWindow =
                    r >= view.vy && r < view.vy + 36 && c >= view.vx && c < view.vx + 36;
                // The view is taken off to get the clipboard cell, the reverse of what the copy
                // does.
                int expected = inWindow ? At(scratch, r - view.vy, c - view.vx) : At(old, r, c);
                // Pasted cells that lie outside the image are cleared by the redraw, though the
                // clipboard still has them.
                if (TrimmedCell(view.sx, view.sy, r, c)) expected = 0;
                ASSERT_EQ(Plane()[r * kPlaneStride + c], expected) << c << ", " << r;
            }
    }
}

// c, then the full stop key, then p: the pasted top row is the image's former last row.
TEST_F(EditorCommandsTest, RotationBetweenCopyAndPasteReplacesPartOfTheClipboard) {
    struct Case {
        void (*between)();
        // The value pasted at window cell (r, c), from the plane as it was at the copy.
        int (*pasted)(const PlaneBytes& original, int r, int c);
    };
    // ScratchPlane is both the clipboard and the rotations' store. RotateDown and RotateRight put
    // the old last row or column over the copied first one. RotateUp and RotateLeft save row 0 or
    // column 0, which at view (0, 0) is what the copy had put there, so the paste looks untouched.
    const Case cases[] = {
        {RotateDown,
         [](const PlaneBytes& p, int r, int c) { return int(At(p, r == 0 ? 79 : r, c)); }},
        {RotateUp, [](const PlaneBytes& p, int r, int c) { return int(At(p, r, c)); }},
        {RotateRight,
         [](const PlaneBytes& p, int r, int c) { return int(At(p, r, c == 0 ? 79 : c)); }},
        {RotateLeft, [](const PlaneBytes& p, int r, int c) { return int(At(p, r, c)); }},
        {EraseImage, [](const PlaneBytes& p, int r, int c) { return int(At(p, r, c)); }},
        // The window mirror at view (0, 0) leaves the mirrored window in the clipboard's cells.
        {MirrorWindow, [](const PlaneBytes& p, int r, int c) { return int(At(p, r, 35 - c)); }},
    };
    for (const Case& test : cases) {
        PrepareSlot(80, 80);
        PlaneBytes original = PlaneCopy(Plane());
        CopyWindow();
        test.between();
        // The paste covers the same window at (0, 0), so what the command did to the plane there
        // is overwritten and only its effect on the clipboard is left to see.
        PasteWindow();
        for (int r = 0; r < 36; r++)
            for (int c = 0; c < 36; c++)
                ASSERT_EQ(Plane()[r * kPlaneStride + c], test.pasted(original, r, c))
                    << c << ", " << r;
    }
}

TEST_F(EditorCommandsTest, CopyInOneSlotPastesIntoAnotherAtItsView) {
    PrepareSlot(80, 80);
    PlaneBytes first = PlaneCopy(Plane());
    CopyWindow();
    CurrentSlot = 1;
    // A flat 9 makes the edge of the pasted block visible on all four sides.
    std::memset(Plane(), 9, kPlaneBytes);
    Slots[1].viewX = 30;
    Slots[1].viewY = 12;
    PasteWindow();
    for (int r = 0; r < 80; r++)
        for (int c = 0; c < 80; c++) {
            // The window at view (30, 12): columns 30 to 65 and rows 12 to 47.
            bool inWindow = r >= 12 && r < 48 && c >= 30 && c < 66;
            ASSERT_EQ(Plane()[r * kPlaneStride + c], inWindow ? At(first, r - 12, c - 30) : 9)
                << c << ", " << r;
        }
    // The paste goes to the current slot and leaves the slot copied from as it was.
    EXPECT_EQ(PlaneCopy(Plane(0)), first);
}

TEST_F(EditorCommandsTest, CopyMoveTheViewPasteCopiesABlock) {
    PrepareSlot(80, 80);
    PlaneBytes original = PlaneCopy(Plane());
    CopyWindow();
    // The block lands on columns 40 to 75 and rows 44 to 79, clear of the copied window at 0 to 35
    // and ending on the image's last row.
    Slots[0].viewX = 40;
    Slots[0].viewY = 44;
    PasteWindow();
    for (int r = 0; r < 36; r++)
        for (int c = 0; c < 36; c++) {
            ASSERT_EQ(Plane()[(44 + r) * kPlaneStride + 40 + c], At(original, r, c))
                << c << ", " << r;
        }
    // The original stays in place: this is a copy and not a move.
    EXPECT_EQ(Plane()[0], At(original, 0, 0));
}

} // namespace
