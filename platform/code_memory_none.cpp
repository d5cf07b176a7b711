// Code memory where no machine code can be made at run time (the web build: WebAssembly runs
// no code it did not load): every take is refused, so the renderer interprets its records.
// FIDELITY 48: no native code in the web build.
#include "platform/code_memory.h"

uint8_t* CodeMemoryTake(uint32_t) {
    return nullptr;
}

bool CodeMemorySeal(uint8_t*, uint32_t) {
    return false;
}

void CodeMemoryRelease(uint8_t*, uint32_t) {}

void CodeMemoryReleaseAll() {}

uint32_t CodeMemoryBytes() {
    return 0;
}

bool CodeMemoryPageAccess(const void*, bool*, bool*) {
    return false;
}

void CodeMemoryRefuseForTest(bool, bool) {}
