// Test hooks into the PC model, for the test suite, the benchmarks and the fuzz targets only;
// the programs never include this header.
#pragma once

#include <cstdint>

// Starts the platform headless with no script and the given seed, without a host window.
// Key reads with nothing pending end the program as a used-up script does.
void PlatformStartHeadlessForTest(uint32_t seed);

// Replaces the key script with text in the script's format; false (with a line on stderr) for
// a bad line.
bool UseScriptText(const char* text);

// Types one key into the BIOS buffer; false when the buffer is full.
bool TypeKey(uint8_t character, uint8_t scanCode);
void SetLocks(bool capsLock, bool scrollLock);

// In-process runs of whole programs (fuzz targets, tests): while the trap is set, Halt and
// RunError throw ProgramEnded with the exit code (after writing what they write) instead of
// ending the process, and a used-up script ends the program the same way.
struct ProgramEnded {
    int exitCode;
};
void SetExitTrap(bool on);

// Runs body with the exit trap set: the exit code it ended the program with, or -1 when it
// returned.
template <typename Body> int ExitCodeOf(Body body) {
    try {
        body();
    } catch (const ProgramEnded& ended) {
        return ended.exitCode;
    }
    return -1;
}

// Returns every heap block taken so far and resets the count, so that an in-process run can
// start again from an empty heap. Every pointer into the heap is invalid afterwards.
void HeapReleaseAllForTest();

// The PC as a new one, for the next in-process run of a test, fuzz target or benchmark: every
// block of code memory (the native code of compiled faces) and every heap block released, then
// the platform started headless with seed as PlatformStartHeadlessForTest does. Every pointer
// into the heap or into code memory is invalid afterwards.
void ResetPcForTest(uint32_t seed);
