// Fuzz support: what every libFuzzer target of this folder shares: a fresh headless PC with the
// exit trap set, a private working folder, files written into it, key scripts built from bytes,
// and the invariant check that ends a run with a finding.
//
// State: none of its own; the working folder is made once per process by FuzzWorkFolder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A failed invariant: prints what broke and aborts, which libFuzzer reports as a crash.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) FuzzFail(__FILE__, __LINE__, #condition);                                \
    } while (0)
[[noreturn]] void FuzzFail(const char* file, int line, const char* what);

// Makes a private temporary folder the working folder, once per process; called first by every
// target that touches files, so that nothing a run writes lands outside it.
void FuzzWorkFolder();

// A new headless PC: the platform reset with the given seed, an empty heap, the exit trap set.
// Called at the start of every run.
void FuzzFreshPc(uint32_t seed);

// Writes bytes to a file of the working folder (replacing it).
void FuzzWriteFile(const char* name, const uint8_t* data, size_t size);
void FuzzWriteFile(const char* name, const std::string& text);

// One script line for a key given as a byte: "key N" for 1..255. Byte 0 takes the next byte to
// pick one of the extended keys (arrows, Home, End, PgUp, PgDn, Ins, Del, F1..F12).
// Returns how many input bytes it used.
size_t FuzzKeyLine(const uint8_t* data, size_t size, std::string* script);
