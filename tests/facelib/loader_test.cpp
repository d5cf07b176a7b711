// The face loader: what LoadFaceList loads, the names it passes over, and its failures.
#include <string>

#include "facelib/faces.h"
#include "tests/facelib/unit_fixture.h"

namespace {

using Loader = UnitTest;

// The three faces differ in size, so an entry in the wrong FaceTable slot shows in its width or
// height. The last name has no line end after it and must still load.
TEST_F(Loader, LoadsFacesInListOrder) {
    WriteFace("one.fac", 2, 1, {5, 6});
    WriteFace(" two two", 1, 2, {7, 8, 99, 99}); // longer than its pixels: the rest is not read
    WriteSolidFace("big.fac", 255, 255, 3);
    WriteTextFile("faces.dat", "one.fac\r\n two two\r\nbig.fac");
    LoadFaceList("faces.dat");
    ASSERT_EQ(FaceCount, 3);
    EXPECT_EQ(FaceTable[0]->width, 2);
    EXPECT_EQ(FaceTable[0]->height, 1);
    EXPECT_EQ(FaceTable[0]->pixels[1], 6);
    EXPECT_EQ(FaceTable[1]->height, 2);
    EXPECT_EQ(FaceTable[1]->pixels[1], 8);
    EXPECT_EQ(FaceTable[2]->width, 255);
    // 65024 is 255 * 255 - 1, the last pixel of the largest face that a one-byte width and height
    // can give.
    EXPECT_EQ(FaceTable[2]->pixels[65024], 3);
}

TEST_F(Loader, PassesOverEmptyLines) {
    WriteFace("a", 1, 1, {1});
    WriteFace("b", 1, 1, {2});
    // The list has four empty lines: one before a, two after it (the second ended by a lone CR)
    // and one after b. None of them may take a slot in FaceTable.
    WriteTextFile("faces.dat", "\r\na\r\n\r\n\rb\r\n\r\n");
    LoadFaceList("faces.dat");
    ASSERT_EQ(FaceCount, 2);
    EXPECT_EQ(FaceTable[0]->pixels[0], 1);
    EXPECT_EQ(FaceTable[1]->pixels[0], 2);
}

TEST_F(Loader, LoadsTheFirst201NamesOnly) {
    std::string list;
    for (int i = 0; i < 300; ++i) {
        std::string name = "f" + std::to_string(i);
        if (i < kMaxFaces) WriteFace(name, 1, 1, {uint8_t(i)}); // later names do not exist
        list += name + "\r\n";
    }
    WriteTextFile("faces.dat", list);
    // Opening f201 would end the call with 2, as there is no such file; -1 is the result for a
    // call that returns.
    EXPECT_EQ(ExitCodeOf([] { LoadFaceList("faces.dat"); }), -1);
    ASSERT_EQ(FaceCount, kMaxFaces);
    EXPECT_EQ(FaceTable[200]->pixels[0], 200);
}

TEST_F(Loader, FaceWithoutPixelsLoads) {
    // No pixels are wanted here, so the two size bytes are a whole file; a 3 x 3 face that stops
    // at the same point ends with 100.
    WriteFace("flat", 7, 0, {});
    WriteFace("thin", 0, 9, {});
    WriteTextFile("faces.dat", "flat\r\nthin\r\n");
    LoadFaceList("faces.dat");
    ASSERT_EQ(FaceCount, 2);
    EXPECT_EQ(FaceTable[0]->width, 7);
    EXPECT_EQ(FaceTable[0]->height, 0);
    EXPECT_EQ(FaceTable[1]->width, 0);
}

TEST_F(Loader, EmptyListLoadsNothing) {
    WriteTextFile("faces.dat", "\x1a"
                               "missing\r\n");
    LoadFaceList("faces.dat");
    EXPECT_EQ(FaceCount, 0);
}

TEST_F(Loader, FailuresEndWithTheirErrorNumber) {
    struct Case {
        const char* what;
        std::vector<uint8_t> face; // contents of "f", or empty for no file
        uint32_t heapAfterBuffers; // heap limit beyond the two buffers, 0 for none
        int exitCode;
    };
    // Eight bytes are too few for the record itself, while sizeof(FaceImage) + 10 lets the record
    // in and fails at the 400 pixels, so each of the two allocations is refused once.
    const std::vector<Case> cases = {
        {"face file missing", {}, 0, 2},
        {"no height byte", {3}, 0, 100},
        {"no pixels", {3, 3}, 0, 100},
        {"short of one pixel", {2, 2, 1, 1, 1}, 0, 100},
        {"no room for the face record", {1, 1, 1}, 8, 203},
        {"no room for the pixels", {20, 20, 1}, sizeof(FaceImage) + 10, 203},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: the last case's limit is lifted before startup takes the buffers
        // again, and the new limit is counted from HeapUsed after that.
        HeapReleaseAllForTest();
        SetHeapLimit(0);
        FaceGraphicsStartup();
        std::remove("f");
        if (!c.face.empty()) WriteFileBytes(dir + "/f", c.face);
        WriteTextFile("faces.dat", "f\r\n");
        if (c.heapAfterBuffers != 0) SetHeapLimit(HeapUsed() + c.heapAfterBuffers);
        EXPECT_EQ(ExitCodeOf([] { LoadFaceList("faces.dat"); }), c.exitCode);
    }
    // The last case leaves its limit set, which could end the next calls with 203 instead of the
    // file errors.
    SetHeapLimit(0);
    EXPECT_EQ(ExitCodeOf([] { LoadFaceList("no-such-list.dat"); }), 2);
    EXPECT_EQ(ExitCodeOf([] { LoadFaceList("no-such-folder/faces.dat"); }), 3);
}

} // namespace
