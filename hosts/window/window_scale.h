// Window scale: where the 320 x 200 screen goes in a window of a given size, and how it is
// scaled there sharply.
//
// State: none; pure arithmetic on sizes in pixels.
//
// The screen is shown at the PC monitor's 4:3 (each pixel 1 wide and 1.2 high, so 320 x 240)
// or with square pixels (320 x 200). It is scaled by the largest whole number that fits, centred,
// with black bars around it; a window too small for scale 1 gets the largest rectangle of the
// right aspect that fits. It is never stretched out of its aspect.
#pragma once

struct WindowView {
    int x, y, w, h; // the screen's rectangle in the window's output, in pixels
    // Sharp scaling for a rectangle that is not a whole multiple of 320 x 200: the screen is
    // first enlarged by whole numbers (each pixel a block of nearest pixels) to stepW x stepH,
    // then smoothed down to w x h, so only the seams between pixels blend. 0 x 0 when w x h is
    // itself a whole multiple and nearest scaling alone is exact.
    int stepW, stepH;
};

// One row of the view in the one-pass sharp scaling (MixRows): source row `top` mixed with the
// row below it, `weight` 256ths of the lower one (0: `top` alone).
struct RowMix {
    int top;
    int weight;
};

// The view's rows when it needs the two-step sharp scaling but its width is a whole multiple of
// 320 (every view of scale 1 and more): rows[0..h-1] give the same picture as the whole-number
// enlargement to stepH rows smoothed down to h (a linear filter sampling at each row's
// centre), so the window can make it in one pass: each screen row whole, or one row blending
// the two at a seam. Made again after every layout.
void MixRows(const WindowView& view, RowMix* rows);

// The view for an output of outW x outH pixels (the renderer's output size, so HiDPI screens
// get their real pixels).
WindowView FitScreen(int outW, int outH, bool squarePixels);

// The screen pixel under output pixel (outX, outY) of a view, through the same letterboxing and
// scaling as the picture: true when the point lies on the picture; otherwise *x and *y are the
// nearest pixel on the screen's edge.
bool ScreenPointAt(const WindowView& view, int outX, int outY, int* x, int* y);

// The window's scale at start-up when --scale is not given: the largest whole number up to 3
// whose window fits in the usable desktop area, at least 1.
int DefaultWindowScale(int usableW, int usableH, bool squarePixels);

// The largest whole number up to requested whose window, with room for its frame and title
// bar, fits in the usable desktop area; at least 1 (for --scale N).
int FittingWindowScale(int requested, int usableW, int usableH, bool squarePixels);
