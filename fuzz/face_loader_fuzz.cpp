// Fuzz target: the face loader. The input is a face file (after one control byte); the list
// names it and then a small known face. After LoadFaceList both faces must be in the table with
// exactly their file's sizes and pixels, or the run must end with the error the file calls for:
// 100 for a file that ends early, 203 when the heap budget of the control byte runs out.
#include <cstring>

#include "facelib/display.h"
#include "facelib/faces.h"
#include "fuzz/fuzz_support.h"
#include "platform/heap.h"
#include "platform/testing.h"

namespace {

const uint8_t KnownFace[] = {3, 2, 0, 1, 2, 3, 4, 0};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    FuzzWorkFolder();
    uint8_t control = data[0];
    const uint8_t* face = data + 1;
    size_t faceSize = size - 1;
    FuzzWriteFile("f.fac", face, faceSize);
    FuzzWriteFile("k.fac", KnownFace, sizeof KnownFace);
    FuzzWriteFile("faces.dat", "f.fac\r\nk.fac\r\n");

    FuzzFreshPc(1);
    FaceGraphicsStartup();
    uint32_t budget = 0xFFFFFFFF;
    if (control & 0x80) {
        budget = (control & 0x7F) * 97u;
        SetHeapLimit(HeapUsed() + budget);
    }
    // What the two faces need from the heap, in the order the loader takes it.
    uint32_t width = faceSize > 0 ? face[0] : 0, height = faceSize > 1 ? face[1] : 0;
    uint32_t pixels = width * height;
    bool shortFile = faceSize < 2 || faceSize - 2 < pixels;
    uint32_t firstRecord = sizeof(FaceImage), firstPixels = firstRecord + pixels;
    uint32_t all = firstPixels + sizeof(FaceImage) + 6;

    int exitCode = ExitCodeOf([] { LoadFaceList("faces.dat"); });
    SetHeapLimit(0);

    int expected = -1;
    if (budget < firstRecord) {
        expected = 203;
    } else if (faceSize < 2) {
        expected = 100;
    } else if (pixels > 0 && budget < firstPixels) {
        expected = 203;
    } else if (shortFile) {
        expected = 100;
    } else if (budget < firstPixels + sizeof(FaceImage) || budget < all) {
        expected = 203;
    }
    FUZZ_CHECK(exitCode == expected);
    if (exitCode != -1) return 0;
    FUZZ_CHECK(FaceCount == 2);
    FUZZ_CHECK(FaceTable[0]->width == width && FaceTable[0]->height == height);
    if (pixels == 0) {
        FUZZ_CHECK(FaceTable[0]->pixels == nullptr);
    } else {
        FUZZ_CHECK(std::memcmp(FaceTable[0]->pixels, face + 2, pixels) == 0);
    }
    FUZZ_CHECK(FaceTable[1]->width == 3 && FaceTable[1]->height == 2);
    FUZZ_CHECK(std::memcmp(FaceTable[1]->pixels, KnownFace + 2, 6) == 0);
    return 0;
}
