// Unsaved work: which slots differ from the face they last had on disk (the one Save wrote or
// Load read, or the empty 80 x 80 face of the start), and their face files kept in the
// platform's rescue, which writes them out if the program ends abnormally (Ctrl-Break, the
// window closed, a signal to end, a run-time error). Esc writes nothing.
//
// State: for each slot the face file it last had on disk.
#pragma once

#include <cstdint>

constexpr int kLargestFaceFile = 2 + 80 * 80; // 6,402 bytes

// The face file of a slot as Save writes it: sx, sy, then the sy rows of sx plane bytes.
// Returns its length.
int SlotFaceBytes(int slot, uint8_t* bytes);

// Every slot as it starts counts as on disk. Called once the slots are set up.
void UnsavedStartup();

// Hands the slot's face to the rescue when it differs from the one on disk, and takes it back
// when it no longer does. Called after every change: at the end of each key pass (undo) and by
// ShowStatus, which every command that changes a slot calls before it writes to the console.
void KeepUnsavedSlot(int slot);

// Whether the slot differs from its face on disk, as the last KeepUnsavedSlot found it.
bool SlotUnsaved(int slot);

// The slot's face is on disk now as these bytes (a Save that succeeded, a Load).
void MarkSlotOnDisk(int slot, const uint8_t* bytes, int count);
