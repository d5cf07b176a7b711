// The compiled face renderer: the routines CompileFaces builds and the three passes of
// RenderFrame, with native code on and off.
#include <algorithm>
#include <cstring>
#include <vector>

#include "facelib/native_code.h"
#include "facelib/renderer.h"
#include "platform/video.h"
#include "tests/facelib/unit_fixture.h"

namespace {

// The two fill colours tell what a frame did to a screen pixel: 1 means background was copied
// there, 2 means it was not touched, and anything else came from a face. Test faces therefore use
// colours from 4 up, with 0 for transparent pixels.
constexpr uint8_t kBackground = 1;
constexpr uint8_t kOldScreen = 2;

// Owns the pixels that image points to. FaceImage holds a bare pointer, so the two are kept
// together for as long as FaceTable refers to them.
struct TestFace {
    FaceImage image;
    std::vector<uint8_t> pixels;
};

// Each test runs twice, with native code off and on, against the same expected bytes, so the two
// ways of running a routine cannot drift apart unnoticed.
class Renderer : public UnitTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        UnitTest::SetUp();
        SetNativeCodeEnabled(GetParam());
        std::memset(WorkBuffer, kBackground, 64000);
        std::memset(BackBuffer, kBackground, 64000);
        std::memset(VideoMemory, kOldScreen, 64000);
        FaceCount = 0;
        DrawCount = 0;
        faces.clear();
        faces.reserve(8);
    }
    void TearDown() override {
        // The switch outlives the fixture object, so it is put back on for whatever test runs
        // next.
        SetNativeCodeEnabled(true);
        UnitTest::TearDown();
    }

    void AddFace(int width, int height, std::vector<uint8_t> pixels) {
        // The image pointer starts as null because the pixels are only now moved into the element.
        // The loop then sets the pointers of all faces, not just the new one, so FaceTable stays
        // right even if the vector moves its elements.
        faces.push_back({{uint8_t(width), uint8_t(height), nullptr}, std::move(pixels)});
        for (size_t f = 0; f < faces.size(); ++f) {
            faces[f].image.pixels = faces[f].pixels.data();
            FaceTable[f] = &faces[f].image;
        }
        FaceCount = int16_t(faces.size());
    }
    void AddSolidFace(int width, int height, uint8_t colour) {
        AddFace(width, height, std::vector<uint8_t>(size_t(width) * height, colour));
    }
    void Place(int i, int face, int x, int y, bool active = true) {
        ActorTable[i] = {int16_t(face), uint8_t(active ? 1 : 0), int16_t(x), int16_t(y)};
        // DrawCount only grows here, to the highest index placed plus one. Entries below that
        // index count as actors too, so a test has to fill them from 0 up.
        if (DrawCount <= i) DrawCount = int16_t(i + 1);
    }
    // Copies a compiled routine, end byte included. Only the first byte of each record is compared
    // with the end byte, because a displacement or colour inside a record may have the same value.
    std::vector<uint8_t> Routine(int f) {
        std::vector<uint8_t> bytes;
        const uint8_t* p = CompiledTable[f];
        while (*p != kRoutineEnd) {
            bytes.insert(bytes.end(), p, p + kRecordBytes);
            p += kRecordBytes;
        }
        bytes.push_back(kRoutineEnd);
        return bytes;
    }
    uint8_t Screen(int x, int y) const { return VideoMemory[y * 320 + x]; }
    // SetUp fills both buffers alike, so a face pixel left behind in either one after a frame
    // shows up as a difference.
    void ExpectBuffersEqual() { EXPECT_EQ(std::memcmp(WorkBuffer, BackBuffer, 64000), 0); }
    int CountOnScreen(uint8_t colour) const {
        int n = 0;
        for (int i = 0; i < 64000; ++i) n += VideoMemory[i] == colour;
        return n;
    }

    std::vector<TestFace> faces;
};

TEST_P(Renderer, CompilesAndDrawsTheTwoByTwoExample) {
    AddFace(2, 2, {0, 7, 9, 0});
    uint32_t before = HeapUsed();
    CompileFaces();
    // Two records of 5 bytes and the end byte make 11. The other 5 bytes are the same extra that
    // the one-byte routine (6) and the 65,001-byte routine (65,006) show.
    EXPECT_EQ(HeapUsed() - before, 16u);
    // Bytes 2 and 3 of a record are the displacement, row * 320 + column, low byte first, and byte
    // 4 is the colour. The 9 at row 1, column 0 has displacement 320, or 0x0140, stored as 40 01.
    EXPECT_EQ(Routine(0), (std::vector<uint8_t>{0xC6, 0x84, 0x01, 0x00, 0x07, 0xC6, 0x84, 0x40,
                                                0x01, 0x09, 0xCF}));
    Place(0, 0, 100, 50);
    RenderFrame();
    // The actor's corner is at 50 * 320 + 100 = 16100; the displacements 1 and 320 give 16101 and
    // 16420.
    EXPECT_EQ(VideoMemory[16101], 7);
    EXPECT_EQ(VideoMemory[16420], 9);
    EXPECT_EQ(VideoMemory[16100], kBackground);
    EXPECT_EQ(VideoMemory[16421], kBackground);
    EXPECT_EQ(CountOnScreen(kOldScreen), 64000 - 4); // nothing outside the rectangle moves
    ExpectBuffersEqual();
}

TEST_P(Renderer, TransparentFaceDrawsNothingButShowsItsRectangle) {
    AddFace(3, 2, {0, 0, 0, 0, 0, 0});
    uint32_t before = HeapUsed();
    CompileFaces();
    EXPECT_EQ(HeapUsed() - before, 6u);
    EXPECT_EQ(Routine(0), std::vector<uint8_t>{0xCF});
    Place(0, 0, 10, 20);
    RenderFrame();
    EXPECT_EQ(CountOnScreen(kBackground), 6);
    EXPECT_EQ(Screen(12, 21), kBackground);
    ExpectBuffersEqual();
}

TEST_P(Renderer, LaterActorsCoverEarlierOnesAndInactiveOnesOnlyShowBackground) {
    AddSolidFace(3, 3, 5);
    AddFace(3, 3, {6, 6, 6, 6, 0, 6, 6, 6, 6});
    CompileFaces();
    Place(0, 0, 50, 50);
    Place(1, 1, 51, 50);
    Place(2, 0, 200, 100, false);
    RenderFrame();
    EXPECT_EQ(Screen(50, 50), 5);
    EXPECT_EQ(Screen(51, 50), 6);
    EXPECT_EQ(Screen(52, 51), 5); // through actor 1's transparent middle
    EXPECT_EQ(Screen(53, 51), 6);
    EXPECT_EQ(Screen(201, 101), kBackground); // inactive: its rectangle is still shown
    EXPECT_EQ(Screen(203, 101), kOldScreen);

    // Only the table order changes, not the places: the solid face now comes second and covers the
    // other where they overlap, its transparent middle included. The screen is not refilled, so
    // this frame has to replace the colours of the first.
    std::swap(ActorTable[0], ActorTable[1]);
    ActorTable[2].active = 1;
    RenderFrame();
    EXPECT_EQ(Screen(51, 50), 5);
    EXPECT_EQ(Screen(52, 51), 5);
    EXPECT_EQ(Screen(201, 101), 5);
    ExpectBuffersEqual();
}

TEST_P(Renderer, FacePastTheRightEdgeWrapsOntoTheNextRow) {
    AddFace(4, 2, {11, 12, 13, 14, 21, 22, 23, 24});
    CompileFaces();
    // The corner is at 10 * 320 + 318 = 3518, so the third pixel falls on 3520, the start of row
    // 11. The face's second row starts at 3838 and ends at 3841, which is column 1 of row 12.
    Place(0, 0, 318, 10);
    RenderFrame();
    EXPECT_EQ(Screen(318, 10), 11);
    EXPECT_EQ(Screen(319, 10), 12);
    EXPECT_EQ(Screen(0, 11), 13);
    EXPECT_EQ(Screen(1, 11), 14);
    EXPECT_EQ(Screen(318, 11), 21);
    EXPECT_EQ(Screen(1, 12), 24);
    EXPECT_EQ(Screen(2, 11), kOldScreen);
    ExpectBuffersEqual();
}

TEST_P(Renderer, ClipsEveryPassAtTheBuffersEnd) {
    struct Case {
        int width, height, x, y;
    };
    // 50 x 40 at (270, 160) ends exactly on the last byte, 199 * 320 + 319 = 63999, and the 1 x 1
    // face sits on that byte alone. The other three run past the end, and 255 pixels from column
    // 270 also wrap.
    for (const Case& c : {Case{50, 40, 270, 160}, Case{80, 80, 270, 160}, Case{255, 255, 10, 10},
                          Case{255, 255, 270, 160}, Case{1, 1, 319, 199}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Releasing the heap takes the two buffers with it, so startup must come next and both
        // must be filled again before anything is compiled or drawn.
        HeapReleaseAllForTest();
        FaceGraphicsStartup();
        std::memset(WorkBuffer, kBackground, 64000);
        std::memset(BackBuffer, kBackground, 64000);
        std::memset(VideoMemory, kOldScreen, 64000);
        faces.clear();
        DrawCount = 0;
        // A sparse pattern keeps the routine of a 255 x 255 face within one heap block.
        std::vector<uint8_t> pixels(size_t(c.width) * c.height, 0);
        for (size_t p = 0; p < pixels.size(); p += (c.width > 100 ? 7 : 1)) pixels[p] = 9;
        AddFace(c.width, c.height, pixels);
        CompileFaces();
        Place(0, 0, c.x, c.y);
        RenderFrame();
        std::vector<uint8_t> expected(VideoMemory, VideoMemory + 64000);
        std::fill(expected.begin(), expected.end(), kOldScreen);
        for (int r = 0; r < c.height; ++r)
            for (int k = 0; k < c.width; ++k) {
                int at = (c.y + r) * 320 + c.x + k;
                // Works out the frame by plain offsets, apart from the compiled routine. Rows that
                // get no record need no case of their own: from row 205 on, the offset is at least
                // 65,600 and already outside the buffer.
                if (at < 64000) expected[at] = pixels[size_t(r) * c.width + k] ? 9 : kBackground;
            }
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), VideoMemory));
        ExpectBuffersEqual();
    }
}

TEST_P(Renderer, ActorsOutsideTheTableOrTheBuffersAreLeftOut) {
    AddSolidFace(2, 2, 5);
    CompileFaces();
    // With one face loaded, 1 and -1 are both outside the table. Row 200 starts at 64000, just
    // past the buffers, and x = -400 keeps the whole rectangle below 0, as its last pixel is at
    // -400 + 321 = -79.
    Place(0, 1, 10, 10);
    Place(1, -1, 20, 10);
    Place(2, 0, 10, 200);
    Place(3, 0, -400, 0);
    RenderFrame();
    EXPECT_EQ(CountOnScreen(kOldScreen), 64000);
    DrawCount = 0;
    Place(0, 0, 10, 10);
    // Place has just raised DrawCount to 1 for an actor that would be visible; the negative count
    // has to keep it off the screen.
    DrawCount = -3;
    RenderFrame();
    EXPECT_EQ(CountOnScreen(kOldScreen), 64000);
    ExpectBuffersEqual();
}

TEST_P(Renderer, FacesWithoutPixelsCompileToTheEndByte) {
    AddFace(0, 5, {});
    AddFace(5, 0, {});
    CompileFaces();
    EXPECT_EQ(Routine(0), std::vector<uint8_t>{0xCF});
    EXPECT_EQ(Routine(1), std::vector<uint8_t>{0xCF});
    Place(0, 0, 100, 100);
    Place(1, 1, 100, 100);
    RenderFrame();
    // Unlike a transparent face, whose rectangle is still shown, these have a rectangle of no
    // pixels, so even background is not copied.
    EXPECT_EQ(CountOnScreen(kOldScreen), 64000);
}

TEST_P(Renderer, PixelsBeyondTheLargestDisplacementGetNoRecord) {
    AddSolidFace(1, 255, 4);
    CompileFaces();
    std::vector<uint8_t> tall = Routine(0);
    // A displacement has 16 bits. Row 204 gives 204 * 320 = 65,280 and fits; row 205 gives 65,600
    // and does not, so 205 of the 255 rows get a record.
    ASSERT_EQ(tall.size(), 205u * 5 + 1);
    EXPECT_EQ(tall[204 * 5 + 2], 65280 & 0xFF);
    EXPECT_EQ(tall[204 * 5 + 3], 65280 >> 8);
}

TEST_P(Renderer, BuildsRoutinesLongerThanFourThousandRecords) {
    AddSolidFace(130, 100, 8); // 13,000 records, 65,001 bytes
    uint32_t before = HeapUsed();
    CompileFaces();
    EXPECT_EQ(HeapUsed() - before, 65006u);
    std::vector<uint8_t> routine = Routine(0);
    ASSERT_EQ(routine.size(), 65001u);
    // 64995 is 12,999 * 5, the start of the last record, whose displacement must be that of the
    // bottom right pixel.
    EXPECT_EQ(routine[64995 + 2], (99 * 320 + 129) & 0xFF);
    EXPECT_EQ(routine[64995 + 3], (99 * 320 + 129) >> 8);
}

TEST_P(Renderer, SolidFullSizeFaceCompilesIntoOneBlock) {
    AddSolidFace(255, 255, 8); // rows 0..204 get records: 52,275 of them
    constexpr uint32_t kRoutineBytes = 205 * 255 * 5 + 1;
    uint32_t before = HeapUsed();
    EXPECT_EQ(ExitCodeOf([] { CompileFaces(); }), -1);
    EXPECT_EQ(HeapUsed() - before, kRoutineBytes + 5);
    std::vector<uint8_t> routine = Routine(0);
    ASSERT_EQ(routine.size(), kRoutineBytes);
    // The last record starts 6 bytes before the end: its own 5 and the end byte. Its displacement,
    // 204 * 320 + 254 = 65,534, still fits in 16 bits, so row 204 is complete.
    EXPECT_EQ(routine[kRoutineBytes - 6 + 2], (204 * 320 + 254) & 0xFF);
    EXPECT_EQ(routine[kRoutineBytes - 6 + 3], (204 * 320 + 254) >> 8);

    // Only the heap's total limit can refuse it: one byte short ends with heap overflow.
    SetHeapLimit(HeapUsed() + kRoutineBytes + 4);
    // The first routine stays on the heap and this call needs a second block of the same size,
    // which is why the limit is counted from the present HeapUsed.
    EXPECT_EQ(ExitCodeOf([] { CompileFaces(); }), 203);
}

INSTANTIATE_TEST_SUITE_P(NativeCode, Renderer, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Records"; });

TEST(RunRecords, StoresOnlyInsideTheBuffer) {
    const uint8_t routine[] = {0xC6, 0x84, 0x00, 0x00, 3,    0xC6, 0x84, 0x01,
                               0x00, 4,    0xC6, 0x84, 0x40, 0x01, 5,    0xCF};
    // The 400 spare bytes catch a store past the end: with start 63999 the third record would land
    // on 64319, still inside the vector, where the loop sees it.
    std::vector<uint8_t> buffer(64000 + 400, 0);
    RunRecords(routine, buffer.data(), 63999);
    EXPECT_EQ(buffer[63999], 3);
    for (size_t i = 64000; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0) << i;
    // From start -1 the first record falls on -1 and is dropped, while displacements 1 and 320
    // land on 0 and 319. Each store is judged by its own address, not by the start.
    RunRecords(routine, buffer.data(), -1);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[319], 5);
}

} // namespace
