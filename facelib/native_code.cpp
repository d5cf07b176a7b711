// Native code: each face's store records become x86-64 straight-line code. Runs of records
// with consecutive displacements are merged into the widest stores that fit: 16 bytes through
// xmm0 from a constant pool behind the code, 8 through an immediate (rax when it does not fit
// 32 bits), 4, 2 and 1 as immediates. A run's tail is written by one more store of the same
// width that overlaps bytes already written with the same colours. The base comes in rdi.
//
// Each routine gets its own mapping: a 16-byte header (the previous mapping and this one's
// size, so that all of them can be dropped), the code, then the pool, 16-byte aligned. The
// mapping is written while writable and sealed read-and-execute before it is ever run.
//
// FIDELITY 17: the routines run as native x86-64 code derived from the records (or are
// interpreted), instead of as 8086 code entered through interrupt vector 18h; the records keep
// their exact bytes and heap blocks.
#include "facelib/native_code.h"

#include <cstring>

#include "facelib/renderer.h"
#include "platform/code_memory.h"

namespace {

bool enabled = true;

struct MappingHeader {
    uint8_t* previous; // the mapping made before this one
    uint32_t size;     // bytes of this mapping, header included
};
constexpr uint32_t kHeaderBytes = 16;
static_assert(sizeof(MappingHeader) <= kHeaderBytes);

uint8_t* lastMapping = nullptr;

// The emitter: with code == nullptr it only counts, so that the first pass sizes the mapping
// and the second, making the same choices, writes it.
struct Emitter {
    uint8_t* code;      // where the code goes, or nullptr while counting
    uint32_t at;        // code bytes emitted
    uint32_t poolStart; // offset of the pool from the code's start (writing pass)
    uint32_t poolCount; // 16-byte pool entries
    uint8_t lastEntry[16];
    uint8_t xmm0[16]; // what xmm0 holds when xmm0Known
    bool xmm0Known;
    uint64_t rax; // what rax holds when raxKnown
    bool raxKnown;
};
Emitter out;

constexpr uint8_t kRdi = 7; // r/m field of [rdi + disp]

void Byte(uint8_t b) {
    if (out.code != nullptr) out.code[out.at] = b;
    ++out.at;
}

void Bytes(uint64_t value, int count) {
    for (int i = 0; i < count; ++i) Byte(uint8_t(value >> (8 * i)));
}

// ModRM for [rdi + disp] with the given reg field, and the displacement, short when it fits.
void Address(uint8_t reg, uint32_t disp) {
    if (disp < 128) {
        Byte(uint8_t(0x40 | (reg << 3) | kRdi));
        Byte(uint8_t(disp));
    } else {
        Byte(uint8_t(0x80 | (reg << 3) | kRdi));
        Bytes(disp, 4);
    }
}

uint64_t Little(const uint8_t* colours, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= uint64_t(colours[i]) << (8 * i);
    return value;
}

void Store1(uint32_t disp, const uint8_t* c) { // mov byte [rdi+d], imm8
    Byte(0xC6);
    Address(0, disp);
    Byte(c[0]);
}

void Store2(uint32_t disp, const uint8_t* c) { // mov word [rdi+d], imm16
    Byte(0x66);
    Byte(0xC7);
    Address(0, disp);
    Bytes(Little(c, 2), 2);
}

void Store4(uint32_t disp, const uint8_t* c) { // mov dword [rdi+d], imm32
    Byte(0xC7);
    Address(0, disp);
    Bytes(Little(c, 4), 4);
}

void Store8(uint32_t disp, const uint8_t* c) {
    uint64_t value = Little(c, 8);
    if (uint64_t(int64_t(int32_t(uint32_t(value)))) == value) { // mov qword [rdi+d], simm32
        Byte(0x48);
        Byte(0xC7);
        Address(0, disp);
        Bytes(value, 4);
        return;
    }
    if (!out.raxKnown || out.rax != value) { // mov rax, imm64
        Byte(0x48);
        Byte(0xB8);
        Bytes(value, 8);
        out.rax = value;
        out.raxKnown = true;
    }
    Byte(0x48); // mov [rdi+d], rax
    Byte(0x89);
    Address(0, disp);
}

void Store16(uint32_t disp, const uint8_t* c) {
    if (!out.xmm0Known || std::memcmp(out.xmm0, c, 16) != 0) {
        // A solid stretch repeats its entry; any other pattern gets a new one.
        if (out.poolCount == 0 || std::memcmp(out.lastEntry, c, 16) != 0) {
            if (out.code != nullptr)
                std::memcpy(out.code + out.poolStart + 16 * out.poolCount, c, 16);
            std::memcpy(out.lastEntry, c, 16);
            ++out.poolCount;
        }
        uint32_t entry = out.poolStart + 16 * (out.poolCount - 1);
        Byte(0x0F); // movups xmm0, [rip + rel32]
        Byte(0x10);
        Byte(0x05);
        Bytes(entry - (out.at + 4), 4);
        std::memcpy(out.xmm0, c, 16);
        out.xmm0Known = true;
    }
    Byte(0x0F); // movups [rdi+d], xmm0
    Byte(0x11);
    Address(0, disp);
}

// The stores of one run of n consecutive bytes from disp: whole stores of the widest size that
// fits, then one overlapping store of that size for the tail.
void Run(uint32_t disp, const uint8_t* c, int n) {
    if (n >= 16) {
        int off = 0;
        for (; off + 16 < n; off += 16) Store16(disp + off, c + off);
        Store16(disp + n - 16, c + n - 16);
    } else if (n >= 8) {
        Store8(disp, c);
        if (n > 8) Store8(disp + n - 8, c + n - 8);
    } else if (n >= 4) {
        Store4(disp, c);
        if (n > 4) Store4(disp + n - 4, c + n - 4);
    } else if (n >= 2) {
        Store2(disp, c);
        if (n == 3) Store1(disp + 2, c + 2);
    } else {
        Store1(disp, c);
    }
}

uint32_t Displacement(const uint8_t* record) {
    return uint32_t(record[2] | (record[3] << 8));
}

// One pass over the records; returns the code's length (up to and including the ret).
uint32_t Emit(const uint8_t* routine, uint8_t* code, uint32_t poolStart) {
    out = Emitter{};
    out.code = code;
    out.poolStart = poolStart;
    const uint8_t* p = routine;
    uint8_t colours[256];
    while (p[0] != kRoutineEnd) {
        uint32_t start = Displacement(p);
        int n = 0;
        do {
            colours[n++] = p[4];
            p += kRecordBytes;
        } while (n < int(sizeof colours) && p[0] != kRoutineEnd && Displacement(p) == start + n);
        Run(start, colours, n);
    }
    Byte(0xC3); // ret
    return out.at;
}

} // namespace

NativeRoutine TranslateRecords(const uint8_t* routine) {
#if defined(__x86_64__)
    if (!enabled || routine == nullptr) return nullptr;
    uint32_t codeBytes = Emit(routine, nullptr, 0);
    uint32_t poolStart = (codeBytes + 15) & ~15u;
    uint32_t poolBytes = 16 * out.poolCount;
    uint32_t size = kHeaderBytes + poolStart + poolBytes;
    uint8_t* mapping = CodeMemoryTake(size);
    if (mapping == nullptr) return nullptr;
    Emit(routine, mapping + kHeaderBytes, poolStart);
    MappingHeader header = {lastMapping, size};
    std::memcpy(mapping, &header, sizeof header);
    if (!CodeMemorySeal(mapping, size)) {
        CodeMemoryRelease(mapping, size);
        return nullptr;
    }
    lastMapping = mapping;
    return reinterpret_cast<NativeRoutine>(mapping + kHeaderBytes);
#else
    (void)routine;
    return nullptr;
#endif
}

void ReleaseNativeCode() {
    while (lastMapping != nullptr) {
        MappingHeader header;
        std::memcpy(&header, lastMapping, sizeof header);
        CodeMemoryRelease(lastMapping, header.size);
        lastMapping = header.previous;
    }
}

void SetNativeCodeEnabled(bool on) {
    enabled = on;
}
