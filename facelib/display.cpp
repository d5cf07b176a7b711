// Display: the graphics mode, the palette upload and the two off-screen pictures.
#include "facelib/display.h"

#include "facelib/error_sites.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "platform/video.h"

uint8_t* WorkBuffer = nullptr;
uint8_t* BackBuffer = nullptr;

void FaceGraphicsStartup() {
    // Both buffers come before the mode switch, so a heap failure leaves the text mode standing.
    WorkBuffer = static_cast<uint8_t*>(HeapTake(kScreenBytes, LocationCode(WorkBufferBlock)));
    BackBuffer = static_cast<uint8_t*>(HeapTake(kScreenBytes, LocationCode(BackBufferBlock)));
    SetGraphicsMode();
    SetDirectVideo(false);
}

void SetGraphicsMode() {
    BiosSetMode(kModeGraphics);
}

void SetPalette(const Palette& palette) {
    BiosLoadDac(reinterpret_cast<const uint8_t*>(palette.entry));
}
