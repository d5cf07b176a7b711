// The editor's heaviest screen work: RedrawSlot (1,296 cells of 16 pixels and 80 preview rows)
// and a view-mode key pass, which repaints every cell.
#include <benchmark/benchmark.h>

#include "editor/keyloop.h"
#include "editor/screen.h"
#include "editor/slots.h"
#include "facelib/display.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "platform/video.h"

namespace {

void StartEditorWithPattern() {
    ResetPcForTest(1);
    SetExitTrap(true);
    FaceGraphicsStartup();
    EditorStartup();
    for (int b = 0; b < kPlaneBytes; b++) Slots[0].plane[b] = uint8_t(1 + b % 200);
}

void BM_RedrawSlot(benchmark::State& state) {
    StartEditorWithPattern();
    for (auto _ : state) {
        RedrawSlot();
        benchmark::DoNotOptimize(VideoMemory[185]);
    }
    // The preview shows the plane and the last grid cell its byte.
    if (VideoMemory[79 * kScreenWidth + 185 + 79] != Slots[0].plane[79 * kPlaneStride + 79] ||
        VideoMemory[(5 * 35 + 1) * kScreenWidth + 5 * 35 + 1] !=
            Slots[0].plane[35 * kPlaneStride + 35]) {
        state.SkipWithError("the redraw did not show the plane");
    }
}
BENCHMARK(BM_RedrawSlot);

void BM_ViewScrollKeyPass(benchmark::State& state) {
    StartEditorWithPattern();
    SetLocks(false, true);
    bool right = true;
    for (auto _ : state) {
        TypeKey(0, right ? 77 : 75);
        KeyPass();
        right = !right;
    }
    SetLocks(false, false);
    if (Slots[0].viewX > 1) state.SkipWithError("the view left its range");
    uint8_t shown = VideoMemory[1 * kScreenWidth + 1];
    if (shown != Slots[0].plane[Slots[0].viewY * kPlaneStride + Slots[0].viewX]) {
        state.SkipWithError("the grid does not show the view");
    }
}
BENCHMARK(BM_ViewScrollKeyPass);

} // namespace
