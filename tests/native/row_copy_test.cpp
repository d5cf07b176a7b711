// Row copies: every width of a face, rectangles that end inside the picture and ones cut at its
// end; no byte outside the rectangle or past byte 63,999 is read into or written.
#include <gtest/gtest.h>

#include <vector>

#include "facelib/row_copy.h"

namespace {

constexpr int kGuard = 512;

TEST(RowCopy, CopiesEveryWidthAndCutsAtThePicturesEnd) {
    std::vector<uint8_t> source(64000 + 2 * kGuard);
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 31 + 7);
    struct Place {
        int32_t base;
        int height;
    };
    for (int width = 1; width <= 255; ++width) {
        for (const Place& p :
             {Place{0, 3}, Place{320 * 100 + 17, 40}, Place{63999 - width + 1, 1},
              Place{320 * 199 + 300, 2}, Place{320 * 150, 255}, Place{63999, 255}}) {
            SCOPED_TRACE(testing::Message() << "width " << width << " base " << p.base);
            std::vector<uint8_t> target(source.size(), 0xEE);
            std::vector<uint8_t> expected = target;
            for (int r = 0; r < p.height; ++r)
                for (int k = 0; k < width; ++k) {
                    int32_t at = p.base + r * 320 + k;
                    if (at < 64000) expected[kGuard + at] = source[kGuard + at];
                }
            CopyRect(target.data() + kGuard, source.data() + kGuard, p.base, width, p.height);
            ASSERT_TRUE(target == expected);
        }
    }
}

} // namespace
