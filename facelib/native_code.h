// Native code: machine code for the CPU the program runs on (x86-64 or AArch64) derived from a
// CompiledFace's records, a straight run of stores of constants relative to the base address,
// merged into the widest stores that fit. The code has an entry for each row of the face and
// draws from that row up to the top row, so that a face the picture's end cuts runs native code
// for every row that fits. The code lives in memory that is never writable and executable at
// once: it is written while writable and then made read-and-execute only. Where that is
// refused, or on another CPU, no native code is made and the records are interpreted instead.
//
// State: the executable pages taken so far (kept until the program ends, like every heap
// block, unless tests or benchmarks drop them).
#pragma once

#include <cstdint>

// A face's native code and its table of row entries; it lives, read-only, in the code's
// mapping, and keeps the address of the records it was made from.
struct NativeFace;

// Translates one routine's records; nullptr when native code is unavailable or disabled. The
// records must stay where they are while the native code is in use (CompiledTable's blocks
// last until the program ends). Called once per face, after its records are built.
const NativeFace* TranslateRecords(const uint8_t* routine);

// Draws the stores whose displacement is below limit, relative to base, and no other: the
// native code from the last row whose every store is below limit, and the records of the one
// row that limit cuts, if any. With limit = the bytes from base to the picture's end this is
// exactly what RunRecords draws.
void RunNative(const NativeFace* face, uint8_t* base, int32_t limit);

// The address of the code that draws the whole routine (every row); for tests of the code's
// pages.
const void* NativeCodeAddress(const NativeFace* face);

// Whether faces translated from now on may use the widest stores, 32 bytes in one instruction
// (the default), and whether the faces translated last use them. On x86-64 these are AVX
// stores, where the CPU has AVX; the narrow code keeps to SSE2's 16-byte stores, which every
// x86-64 CPU has. On AArch64 they are pairs of q registers (stp), which every AArch64 CPU has;
// the narrow code stores one q register at a time. For tests and benchmarks of
// both kinds of code.
void SetNativeWideStoresAllowed(bool allowed);
bool NativeWideStoresInUse();

// Turns native code off for the rest of the run, or back on (tests and benchmarks of the
// portable path).
void SetNativeCodeEnabled(bool enabled);

// Bytes of memory the native code takes now: every mapping, in whole pages.
uint32_t NativeCodeBytes();

// Unmaps every routine made so far; each NativeFace handed out is invalid afterwards, so the
// faces must be compiled again before the next frame. For runs that compile faces again and
// again in one process (tests, benchmarks).
void ReleaseNativeCode();
