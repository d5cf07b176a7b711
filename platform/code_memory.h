// Code memory: pages for machine code made at run time, never writable and executable at once.
// Pages are taken writable (not executable), filled, then sealed read-and-execute for good.
//
// State: the blocks taken and not released, and a refusal switch for tests (the system refusing
// executable memory); the pages themselves belong to the caller until it releases them.
#pragma once

#include <cstdint>

// Maps size bytes (rounded up to whole pages) readable and writable, not executable; nullptr
// when the system refuses.
uint8_t* CodeMemoryTake(uint32_t size);

// Makes the pages of a block from CodeMemoryTake read-and-execute only, and the instruction
// cache follow what was written there; false when the system refuses (the block stays
// writable and must not be run). Called once the block's code is written, never before.
bool CodeMemorySeal(uint8_t* block, uint32_t size);

// Unmaps a block from CodeMemoryTake.
void CodeMemoryRelease(uint8_t* block, uint32_t size);

// Unmaps every block taken and not released.
void CodeMemoryReleaseAll();

// Bytes of the blocks taken and not released, in whole pages.
uint32_t CodeMemoryBytes();

// How the page holding address is mapped now, as the system reports it; false when it is not
// mapped at all.
bool CodeMemoryPageAccess(const void* address, bool* writable, bool* executable);

// Test hook: from now on refuse every take (refuseTake) or every seal (refuseSeal), as a system
// that forbids executable memory would. For tests only.
void CodeMemoryRefuseForTest(bool refuseTake, bool refuseSeal);
