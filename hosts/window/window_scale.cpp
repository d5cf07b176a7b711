// Window scale: the screen's rectangle in the window and its sharp scaling.
#include "hosts/window/window_scale.h"

namespace {

constexpr int kWidth = 320;

int ShownHeight(bool squarePixels) {
    return squarePixels ? 200 : 240;
}

int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

} // namespace

WindowView FitScreen(int outW, int outH, bool squarePixels) {
    int shownH = ShownHeight(squarePixels);
    WindowView view = {};
    if (outW < 1) outW = 1;
    if (outH < 1) outH = 1;
    int scale = outW / kWidth < outH / shownH ? outW / kWidth : outH / shownH;
    if (scale >= 1) {
        view.w = kWidth * scale;
        view.h = shownH * scale;
    } else if (outW * shownH <= outH * kWidth) {
        view.w = outW;
        view.h = outW * shownH / kWidth;
    } else {
        view.h = outH;
        view.w = outH * kWidth / shownH;
    }
    if (view.w < 1) view.w = 1;
    if (view.h < 1) view.h = 1;
    view.x = (outW - view.w) / 2;
    view.y = (outH - view.h) / 2;
    if (view.w % kWidth != 0 || view.h % 200 != 0) {
        view.stepW = kWidth * CeilDiv(view.w, kWidth);
        view.stepH = 200 * CeilDiv(view.h, 200);
    }
    return view;
}

bool ScreenPointAt(const WindowView& view, int outX, int outY, int* x, int* y) {
    bool inside =
        outX >= view.x && outX < view.x + view.w && outY >= view.y && outY < view.y + view.h;
    // Whole output pixels from the picture's edge, scaled down: pixel k covers output pixels
    // k * w / 320 up to (k + 1) * w / 320, as the picture is drawn.
    long dx = long(outX - view.x) * kWidth;
    long dy = long(outY - view.y) * 200;
    int px = dx < 0 ? 0 : int(dx / (view.w > 0 ? view.w : 1));
    int py = dy < 0 ? 0 : int(dy / (view.h > 0 ? view.h : 1));
    *x = px > kWidth - 1 ? kWidth - 1 : px;
    *y = py > 199 ? 199 : py;
    return inside;
}

int DefaultWindowScale(int usableW, int usableH, bool squarePixels) {
    return FittingWindowScale(3, usableW, usableH, squarePixels);
}

int FittingWindowScale(int requested, int usableW, int usableH, bool squarePixels) {
    int shownH = ShownHeight(squarePixels);
    int scale = requested;
    // Leave room for the window's frame and title bar.
    while (scale > 1 && (kWidth * scale > usableW - 16 || shownH * scale > usableH - 48)) --scale;
    return scale;
}

// FIDELITY 49: the 4:3 rows, each whole or one blend of two neighbours at a seam.
void MixRows(const WindowView& view, RowMix* rows) {
    int perRow = view.stepH / 200; // enlarged rows per screen row
    for (int r = 0; r < view.h; ++r) {
        // The centre of row r in the enlargement's rows, and the two rows the filter takes in.
        double at = (r + 0.5) * view.stepH / view.h - 0.5;
        int low = at < 0 ? 0 : int(at);
        double fraction = at < 0 ? 0 : at - low;
        int high = low + 1 < view.stepH ? low + 1 : low;
        int top = low / perRow;
        int below = high / perRow;
        int weight = below == top ? 0 : int(fraction * 256 + 0.5);
        if (weight >= 256) {
            top = below;
            weight = 0;
        }
        rows[r] = {top, weight};
    }
}
