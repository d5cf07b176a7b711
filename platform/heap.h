// Heap: blocks taken once and never returned; the program's end releases everything.
//
// State: the bytes taken so far and the limit (unlimited unless --heap-limit BYTES or a test
// sets one), so that tests can make the heap run out at any place that takes a block.
#pragma once

#include <cstdint>

// Takes size bytes (contents undefined), a block of any size: only the limit on the total and
// what the host can give bound it. When the heap cannot supply them, the program ends with the
// run-time error report, error 203, at code location where (a registered one:
// code_locations.h).
void* HeapTake(uint32_t size, uint32_t where);

// Bytes taken so far, and a new limit on the total (0: unlimited; --heap-limit sets it).
uint32_t HeapUsed();
void SetHeapLimit(uint32_t bytes);
