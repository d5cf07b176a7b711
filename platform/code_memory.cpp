// Code memory: anonymous mappings, written while read-write, sealed read-execute by mprotect.
#include "platform/code_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <vector>

namespace {

bool refuseTake = false;
bool refuseSeal = false;

// Every block taken and not yet released, so that all of them can be dropped at once.
struct Block {
    uint8_t* start;
    size_t bytes; // whole pages
};
std::vector<Block> Blocks;

size_t PageRounded(uint32_t size) {
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (size_t(size) + page - 1) / page * page;
}

} // namespace

uint8_t* CodeMemoryTake(uint32_t size) {
    if (refuseTake || size == 0) return nullptr;
    void* block = mmap(nullptr, PageRounded(size), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    Blocks.push_back(Block{static_cast<uint8_t*>(block), PageRounded(size)});
    return static_cast<uint8_t*>(block);
}

bool CodeMemorySeal(uint8_t* block, uint32_t size) {
    if (refuseSeal) return false;
    if (mprotect(block, PageRounded(size), PROT_READ | PROT_EXEC) != 0) return false;
    // Before the code first runs, the instruction cache must see the bytes just written. x86's
    // follows stores by itself (this compiles to nothing); AArch64's does not: this cleans the
    // data cache to the point where instruction fetches see it and invalidates the stale
    // instruction cache lines (dc cvau, ic ivau and the barriers), which the now read-only
    // pages allow, since both count as reads.
    __builtin___clear_cache(reinterpret_cast<char*>(block), reinterpret_cast<char*>(block + size));
    return true;
}

void CodeMemoryRelease(uint8_t* block, uint32_t size) {
    if (block == nullptr) return;
    for (size_t i = 0; i < Blocks.size(); ++i)
        if (Blocks[i].start == block) {
            Blocks[i] = Blocks.back();
            Blocks.pop_back();
            break;
        }
    munmap(block, PageRounded(size));
}

uint32_t CodeMemoryBytes() {
    size_t bytes = 0;
    for (const Block& block : Blocks) bytes += block.bytes;
    return uint32_t(bytes);
}

void CodeMemoryReleaseAll() {
    for (const Block& block : Blocks) munmap(block.start, block.bytes);
    Blocks.clear();
}

bool CodeMemoryPageAccess(const void* address, bool* writable, bool* executable) {
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) return false;
    uintptr_t at = reinterpret_cast<uintptr_t>(address);
    char line[512];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, maps) != nullptr) {
        uintmax_t start = 0, end = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%jx-%jx %4s", &start, &end, perms) != 3) continue;
        if (at < start || at >= end) continue;
        *writable = perms[1] == 'w';
        *executable = perms[2] == 'x';
        found = true;
    }
    std::fclose(maps);
    return found;
}

void CodeMemoryRefuseForTest(bool take, bool seal) {
    refuseTake = take;
    refuseSeal = seal;
}
