// Native code: x86-64 machine code derived from a CompiledFace's records, a straight run of
// immediate stores relative to the base address, merged into the widest stores that fit. The
// code lives in memory that is never writable and executable at once: it is written while
// writable and then made read-and-execute only. Where that is refused, or on another CPU, no
// native code is made and the records are interpreted instead.
//
// State: the executable pages taken so far (kept until the program ends, like every heap
// block, unless tests or benchmarks drop them).
#pragma once

#include <cstdint>

// A face's native code: stores its opaque pixels relative to base.
using NativeRoutine = void (*)(uint8_t* base);

// Translates one routine's records; nullptr when native code is unavailable or disabled.
// Called by CompileFaces once per face, after the records are built.
NativeRoutine TranslateRecords(const uint8_t* routine);

// Turns native code off for the rest of the run, or back on. Called by tests of the portable
// path and by the benchmarks that measure it.
void SetNativeCodeEnabled(bool enabled);

// Unmaps every routine made so far; each NativeRoutine handed out is invalid afterwards, so the
// faces must be compiled again before the next frame. Called by tests and benchmarks that
// compile faces again and again in one process.
void ReleaseNativeCode();
