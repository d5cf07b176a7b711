// The x86-64 generator: runs of records with consecutive displacements are merged into the
// widest stores that fit: 32 bytes through ymm0 where the CPU has AVX and 16 through xmm0, both
// from the constant pool behind the code, 8 through an immediate (rax when it does not fit 32
// bits), 4, 2 and 1 as immediates. A run's tail is written by one more store of the same width
// that overlaps bytes already written with the same colours. The base comes in rdi.
#include <cstring>

#include "facelib/native_code_emit.h"
#include "facelib/renderer.h"
#include "platform/video.h"

namespace {

// The emitter: with code == nullptr it only counts, so that the first pass sizes the mapping
// and the second, making the same choices, writes it.
struct Emitter {
    uint8_t* code;      // where the code goes, or nullptr while counting
    uint32_t at;        // code bytes emitted
    uint32_t poolStart; // offset of the pool from the code's start (writing pass)
    uint32_t poolBytes; // pool bytes so far: 16-byte entries, 32-byte ones aligned to 32
    uint8_t lastEntry[32];
    int lastEntrySize;  // 0: no entry yet
    uint8_t vector[32]; // what xmm0 (16) or ymm0 (32) holds, vectorKnown bytes of it
    int vectorKnown;
    bool vectorUsed; // a 32-byte store was made: vzeroupper before the ret
    uint64_t rax;    // what rax holds when raxKnown
    bool raxKnown;
};
Emitter out;

// 32-byte AVX stores, where the CPU and the system support them; 16-byte SSE2 stores otherwise.
bool avxStores = false;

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

// The offset of a pool entry holding c: the last entry again when it holds the same bytes (a
// solid stretch), a new one otherwise.
uint32_t PoolEntry(const uint8_t* c, int size) {
    if (out.lastEntrySize != size || std::memcmp(out.lastEntry, c, size_t(size)) != 0) {
        out.poolBytes = (out.poolBytes + uint32_t(size) - 1) & ~(uint32_t(size) - 1);
        if (out.code != nullptr)
            std::memcpy(out.code + out.poolStart + out.poolBytes, c, size_t(size));
        std::memcpy(out.lastEntry, c, size_t(size));
        out.lastEntrySize = size;
        out.poolBytes += uint32_t(size);
    }
    return out.poolStart + out.poolBytes - uint32_t(size);
}

// A 16- or 32-byte store through xmm0 or ymm0, loaded from the pool unless it holds c already.
// With AVX every vector instruction is VEX-encoded (no SSE/AVX transitions); without it, SSE2.
void StoreVector(uint32_t disp, const uint8_t* c, int size) {
    if (out.vectorKnown < size || std::memcmp(out.vector, c, size_t(size)) != 0) {
        uint32_t entry = PoolEntry(c, size);
        if (avxStores) { // vmovups xmm0/ymm0, [rip + rel32]
            Byte(0xC5);
            Byte(size == 32 ? 0xFC : 0xF8);
        } else { // movups xmm0, [rip + rel32]
            Byte(0x0F);
        }
        Byte(0x10);
        Byte(0x05);
        Bytes(entry - (out.at + 4), 4);
        std::memcpy(out.vector, c, size_t(size));
        out.vectorKnown = size;
    }
    if (avxStores) { // vmovups [rdi+d], xmm0/ymm0
        Byte(0xC5);
        Byte(size == 32 ? 0xFC : 0xF8);
    } else { // movups [rdi+d], xmm0
        Byte(0x0F);
    }
    Byte(0x11);
    Address(0, disp);
    if (size == 32) out.vectorUsed = true;
}

// The stores of one run of n consecutive bytes from disp: whole stores of the widest size that
// fits, then one overlapping store of that size for the tail.
void Run(uint32_t disp, const uint8_t* c, int n) {
    if (n >= 32 && avxStores) {
        int off = 0;
        for (; off + 32 < n; off += 32) StoreVector(disp + off, c + off, 32);
        StoreVector(disp + n - 32, c + n - 32, 32);
    } else if (n >= 16) {
        int off = 0;
        for (; off + 16 < n; off += 16) StoreVector(disp + off, c + off, 16);
        StoreVector(disp + n - 16, c + n - 16, 16);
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

} // namespace

bool NativeGeneratorStart(bool wideAllowed) {
    __builtin_cpu_init();
    avxStores = wideAllowed && __builtin_cpu_supports("avx");
    return true;
}

bool NativeGeneratorWide() {
    return avxStores;
}

// Each row's code begins with nothing known of xmm0 and rax, since a draw may enter there.
NativeSizes EmitNativeRows(const NativeRow* rows, uint32_t count, const NativeTarget& target) {
    out = Emitter{};
    out.code = target.code;
    out.poolStart = target.poolStart;
    uint8_t colours[uint32_t(kScreenWidth)];
    for (uint32_t r = count; r-- > 0;) {
        if (target.entries != nullptr) target.entries[r] = out.at;
        out.vectorKnown = 0;
        out.raxKnown = false;
        const uint8_t* p = rows[r].records;
        const uint8_t* rowEnd = p + rows[r].count * kRecordBytes;
        while (p != rowEnd) {
            uint32_t start = Displacement(p);
            int n = 0;
            do {
                colours[n++] = p[4];
                p += kRecordBytes;
            } while (p != rowEnd && Displacement(p) == start + uint32_t(n));
            Run(start, colours, n);
        }
    }
    if (out.vectorUsed) { // vzeroupper: no dirty upper halves left to SSE code after the draw
        Byte(0xC5);
        Byte(0xF8);
        Byte(0x77);
    }
    Byte(0xC3); // ret
    return {out.at, out.poolBytes, true};
}
