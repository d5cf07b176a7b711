// Unsaved work: the face each slot last had on disk, and the rescue of the slots that differ.
#include "editor/unsaved.h"

#include <cstdio>
#include <cstring>

#include "editor/slots.h"
#include "platform/rescue.h"

namespace {

struct OnDisk {
    uint8_t bytes[kLargestFaceFile];
    int count;
};
OnDisk Faces[kSlotCount];
bool Kept[kSlotCount]; // the rescue holds this slot's face

} // namespace

int SlotFaceBytes(int slot, uint8_t* bytes) {
    const EditSlot& edit = Slots[slot];
    // Only the width and height commands (1..80) and Load (which refuses other sizes) set
    // the sizes, so the face always fits the buffer; the guard keeps it so.
    int sx = edit.sx > 80 ? 80 : edit.sx;
    int sy = edit.sy > 80 ? 80 : edit.sy;
    bytes[0] = uint8_t(sx);
    bytes[1] = uint8_t(sy);
    for (int r = 0; r < sy; r++)
        std::memcpy(bytes + 2 + r * sx, edit.plane + r * kPlaneStride, size_t(sx));
    return 2 + sx * sy;
}

void UnsavedStartup() {
    for (int slot = 0; slot < kSlotCount; slot++) {
        Faces[slot].count = SlotFaceBytes(slot, Faces[slot].bytes);
        Kept[slot] = false;
        RescueForget(slot);
    }
}

// FIDELITY 31: an abnormal end (Ctrl-Break, the window closed, SIGTERM, a run-time error) no
// longer loses the slots that were not saved: the rescue writes them.
void KeepUnsavedSlot(int slot) {
    uint8_t bytes[kLargestFaceFile];
    int count = SlotFaceBytes(slot, bytes);
    const OnDisk& disk = Faces[slot];
    if (count == disk.count && std::memcmp(bytes, disk.bytes, size_t(count)) == 0) {
        if (Kept[slot]) RescueForget(slot);
        Kept[slot] = false;
        return;
    }
    char name[32];
    std::snprintf(name, sizeof name, "mobedit-slot%d.rescued.fac", slot);
    RescueKeep(slot, name, bytes, uint32_t(count));
    Kept[slot] = true;
}

bool SlotUnsaved(int slot) {
    return Kept[slot];
}

void MarkSlotOnDisk(int slot, const uint8_t* bytes, int count) {
    std::memcpy(Faces[slot].bytes, bytes, size_t(count));
    Faces[slot].count = count;
    KeepUnsavedSlot(slot);
}
