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
