// Compiled face renderer: face routines of 5-byte store records, and the three passes of a frame.
#include "facelib/renderer.h"

#include <cstring>

#include "facelib/display.h"
#include "facelib/error_sites.h"
#include "facelib/native_code.h"
#include "facelib/row_copy.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "platform/video.h"

uint8_t* CompiledTable[kMaxFaces];
Actor ActorTable[kMaxFaces];
int16_t DrawCount = 0;

namespace {

// FIDELITY 13: room for the largest face, 255 x 255 opaque pixels (65,025 records and the end
// byte), so no face can overflow it; static, not on the stack (DOS built each routine in 20,002
// bytes on the stack).
constexpr int kBuildAreaBytes = 255 * 255 * kRecordBytes + 1; // 325,126
uint8_t buildArea[kBuildAreaBytes];

// The native code of each compiled face, parallel to CompiledTable; nullptr runs the records.
const NativeFace* nativeTable[kMaxFaces];

void CompileFace(int f) {
    const FaceImage* face = FaceTable[f];
    int width = face->width;
    int height = face->height;
    int32_t length = 0;
    uint32_t displacement = 0;
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            uint8_t v = face->pixels[width * row + col];
            // FIDELITY 15: a displacement above 65,535 does not fit a record, and lies beyond the
            // buffers' end from any base, so such a pixel can never be seen: it gets no record
            // (stored modulo 65,536 it would land in the wrong row of the face).
            if (v != 0 && displacement <= 0xFFFF) {
                buildArea[length + 0] = kStoreOpcode;
                buildArea[length + 1] = kStoreAddressing;
                buildArea[length + 2] = uint8_t(displacement & 0xFF);
                buildArea[length + 3] = uint8_t(displacement >> 8);
                buildArea[length + 4] = v;
                length += kRecordBytes;
            }
            ++displacement;
        }
        displacement += kScreenWidth - width;
    }
    buildArea[length++] = kRoutineEnd;
    uint8_t* block =
        static_cast<uint8_t*>(HeapTake(uint32_t(length) + 5, LocationCode(RoutineBlock)));
    CompiledTable[f] = block;
    std::memcpy(block, buildArea, size_t(length));
    nativeTable[f] = TranslateRecords(block);
}

// FIDELITY 16: an actor takes part in a frame only when its face is in the table and its
// top-left byte lies inside the buffers; the show never makes any other, and skipping one keeps
// every pass in bounds.
bool InFrame(const Actor& actor, int32_t* base) {
    if (actor.face < 0 || actor.face >= FaceCount) return false;
    *base = int32_t(actor.y) * kScreenWidth + actor.x;
    return *base >= 0 && *base < kScreenBytes;
}

// Native code draws every face wherever it stands, cut at the buffers' end like the records.
void DrawActor(const Actor& actor, int32_t base) {
    const NativeFace* native = nativeTable[actor.face];
    if (native != nullptr)
        RunNative(native, WorkBuffer + base, kScreenBytes - base);
    else
        RunRecords(CompiledTable[actor.face], WorkBuffer, base);
}

// The show and restore passes: every actor's rectangle, active or not, from source to target.
void CopyActorRectangles(uint8_t* target, const uint8_t* source) {
    int32_t base = 0;
    for (int i = 0; i < DrawCount && i < kMaxFaces; ++i) {
        const Actor& actor = ActorTable[i];
        if (!InFrame(actor, &base)) continue;
        const FaceImage* face = FaceTable[actor.face];
        CopyRect(target, source, base, face->width, face->height);
    }
}

} // namespace

void CompileFaces() {
    for (int f = 0; f < FaceCount && f < kMaxFaces; ++f) CompileFace(f);
}

void RunRecords(const uint8_t* routine, uint8_t* buffer, int32_t base) {
    while (routine[0] != kRoutineEnd) {
        int32_t target = base + int32_t(routine[2] | (routine[3] << 8));
        // FIDELITY 16: a store past the buffers' end is dropped.
        if (target >= 0 && target < kScreenBytes) buffer[target] = routine[4];
        routine += kRecordBytes;
    }
}

void RenderFrame() {
    int32_t base = 0;
    for (int i = 0; i < DrawCount && i < kMaxFaces; ++i) {
        const Actor& actor = ActorTable[i];
        if (actor.active != 0 && InFrame(actor, &base)) DrawActor(actor, base);
    }
    CopyActorRectangles(VideoMemory, WorkBuffer); // show
    CopyActorRectangles(WorkBuffer, BackBuffer);  // restore
}
