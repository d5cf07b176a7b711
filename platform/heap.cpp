// Heap: blocks taken once and never returned, with a limit for tests and --heap-limit.
#include "platform/heap.h"

#include <cstdlib>

#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/testing.h"

namespace {

// Every block carries a link to the one taken before it, so that tests can return them all.
struct BlockHeader {
    BlockHeader* previous;
    alignas(16) unsigned char bytes[];
};

BlockHeader* LastBlock;
uint32_t Used;
uint32_t Limit;

} // namespace

void* HeapTake(uint32_t size, uint32_t where) {
    // FIDELITY 14: no cap on a single block: the DOS run time's GetMem gave at most 65,528
    // bytes, but a face's drawing routine can take up to 325,131 bytes (255 x 255 records of 5
    // bytes, the end byte and 5 more), so large opaque faces could not be compiled at all.
    // FIDELITY 18: no limit on the total either, unless one is set (--heap-limit, tests).
    if (Limit != 0 && (size > Limit || Used > Limit - size)) RunError(DosHeapOverflow, where);
    BlockHeader* block = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!block) RunError(DosHeapOverflow, where);
    block->previous = LastBlock;
    LastBlock = block;
    Used += size;
    return block->bytes;
}

uint32_t HeapUsed() {
    return Used;
}

void SetHeapLimit(uint32_t bytes) {
    Limit = bytes;
}

void HeapReleaseAllForTest() {
    while (LastBlock) {
        BlockHeader* previous = LastBlock->previous;
        std::free(LastBlock);
        LastBlock = previous;
    }
    Used = 0;
}
