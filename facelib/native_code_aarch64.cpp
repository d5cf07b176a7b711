// The AArch64 generator: runs of records with consecutive displacements are merged into the
// widest stores that fit: 32 bytes as a pair of q registers (stp), 16 from one q register
// (str or stur q), then 8, 4, 2 and 1 from x and w registers. A run's tail is written by one
// more store of its width that overlaps bytes already written with the same colours; the tail
// of a run of pairs takes one or two q stores.
//
// AArch64 has no store of an immediate, so every colour passes through a register: a q
// register holding 16 equal bytes is set by movi, any other from the pool behind the code
// (ldr q, PC-relative); 8 bytes come from the pool (ldr x), 4 or fewer are built with movz and
// movk. Within a row the generator remembers what each register holds (24 q registers, 8 x
// registers) and loads none twice. Every instruction is 4 bytes.
//
// The base comes in x0. The stores address x0 or x1, which holds x0 plus a displacement the
// code sets where a store lies beyond the reach of its addressing: a scaled offset (up to 4,095
// stores of its width), an unscaled one of up to 255 bytes, and for stp a multiple of 16 up to
// 1,008. x1 to x9 and the q registers used are the caller's to lose; nothing is saved. The code
// ends with ret; the instruction cache is made to follow the writes when the pages are sealed.
#include <cstring>

#include "facelib/native_code_emit.h"
#include "facelib/renderer.h"
#include "platform/video.h"

namespace {

constexpr uint32_t kX0 = 0, kX1 = 1;
constexpr int kVectors = 24; // v0..v7 and v16..v31: the q registers a call may change
constexpr int kScalars = 8;  // x2..x9
constexpr uint32_t kFirstScalar = 2;

struct Vector {
    uint8_t bytes[16];
    bool known;
    uint32_t used; // when last asked for, for choosing the one to reuse
};

struct Scalar {
    uint64_t value; // the whole register: a w write clears the upper half
    bool known;
    uint32_t used;
};

// The emitter: with code == nullptr it only counts, so that the first pass sizes the mapping
// and the second, making the same choices, writes it.
struct Emitter {
    uint8_t* code;      // where the code goes, or nullptr while counting
    uint32_t at;        // code bytes emitted
    uint32_t poolStart; // offset of the pool from the code's start (writing pass)
    uint32_t poolBytes; // pool bytes so far: 16-byte and 8-byte entries, each aligned to its size
    uint8_t lastEntry[16];
    int lastEntrySize; // 0: no entry yet
    bool fits;         // every pool entry was within the reach of its load
    bool cursorSet;    // x1 holds x0 + cursor
    uint32_t cursor;
    Vector vectors[kVectors];
    Scalar scalars[kScalars];
    uint32_t clock;
};
Emitter out;

// Pairs of q registers (stp), the default; one q register a store otherwise.
bool pairStores = true;

void Word(uint32_t w) {
    if (out.code != nullptr)
        for (int i = 0; i < 4; ++i) out.code[out.at + uint32_t(i)] = uint8_t(w >> (8 * i));
    out.at += 4;
}

uint64_t Little(const uint8_t* colours, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= uint64_t(colours[i]) << (8 * i);
    return value;
}

uint32_t VectorRegister(int slot) {
    return uint32_t(slot < 8 ? slot : slot + 8);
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

// ldr (literal) of the pool entry at offset entry into register t; opcode picks q or x.
void LoadLiteral(uint32_t opcode, uint32_t t, uint32_t entry) {
    int64_t delta = int64_t(entry) - int64_t(out.at);
    if (out.code != nullptr && (delta < -(int64_t(1) << 20) || delta >= (int64_t(1) << 20)))
        out.fits = false; // beyond the 1 MiB reach: the routine is left to the interpreter
    Word(opcode | ((uint32_t(delta / 4) & 0x7FFFF) << 5) | t);
}

// The register to set next: one that holds nothing known, else the one asked for longest ago.
template <typename Register> int Unused(const Register* registers, int count) {
    int slot = 0;
    for (int i = 0; i < count; ++i) {
        if (!registers[i].known) return i;
        if (registers[i].used < registers[slot].used) slot = i;
    }
    return slot;
}

// The slot of a q register holding the 16 bytes c, set now unless one does already.
int VectorHolding(const uint8_t* c) {
    int slot = -1;
    for (int i = 0; i < kVectors && slot < 0; ++i)
        if (out.vectors[i].known && std::memcmp(out.vectors[i].bytes, c, 16) == 0) slot = i;
    if (slot < 0) {
        slot = Unused(out.vectors, kVectors);
        uint32_t v = VectorRegister(slot);
        bool solid = true;
        for (int i = 1; i < 16; ++i) solid = solid && c[i] == c[0];
        if (solid) // movi vN.16b, #c
            Word(0x4F00E400 | (uint32_t(c[0] >> 5) << 16) | (uint32_t(c[0] & 31) << 5) | v);
        else // ldr qN, pool
            LoadLiteral(0x9C000000, v, PoolEntry(c, 16));
        std::memcpy(out.vectors[slot].bytes, c, 16);
        out.vectors[slot].known = true;
    }
    out.vectors[slot].used = ++out.clock;
    return slot;
}

// The number of an x register whose low size bytes hold value, set now unless one does.
uint32_t ScalarHolding(uint64_t value, int size, const uint8_t* c) {
    uint64_t mask = size == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * size)) - 1;
    int slot = -1;
    for (int i = 0; i < kScalars && slot < 0; ++i)
        if (out.scalars[i].known && (out.scalars[i].value & mask) == value) slot = i;
    if (slot < 0) {
        slot = Unused(out.scalars, kScalars);
        uint32_t x = kFirstScalar + uint32_t(slot);
        if (size == 8) { // ldr xN, pool
            LoadLiteral(0x58000000, x, PoolEntry(c, 8));
        } else {
            Word(0x52800000 | (uint32_t(value & 0xFFFF) << 5) | x); // movz wN, #low
            if (value >> 16 != 0)
                Word(0x72A00000 | (uint32_t(value >> 16) << 5) | x); // movk wN, #high, lsl 16
        }
        out.scalars[slot].value = value;
        out.scalars[slot].known = true;
    }
    out.scalars[slot].used = ++out.clock;
    return kFirstScalar + uint32_t(slot);
}

// Whether a store of size bytes (pair: an stp of two q registers) reaches offset off from its
// base register.
bool Reaches(uint32_t off, uint32_t size, bool pair) {
    if (pair) return off % 16 == 0 && off / 16 <= 63;
    return (off % size == 0 && off / size <= 4095) || off <= 255;
}

// add xd, xn, #imm12 (shifted left by 12 when high).
void Add(uint32_t d, uint32_t n, uint32_t imm12, bool high) {
    Word(0x91000000 | (high ? 1u << 22 : 0) | (imm12 << 10) | (n << 5) | d);
}

// The base register and offset of a store at disp: x0 or x1 where one reaches it, x1 moved
// to disp otherwise.
struct Place {
    uint32_t base;
    uint32_t off;
};
Place Reach(uint32_t disp, uint32_t size, bool pair) {
    if (out.cursorSet && disp >= out.cursor && Reaches(disp - out.cursor, size, pair))
        return {kX1, disp - out.cursor};
    if (Reaches(disp, size, pair)) return {kX0, disp};
    if (out.cursorSet && disp > out.cursor && disp - out.cursor < 4096) {
        Add(kX1, kX1, disp - out.cursor, false);
    } else if (disp < 4096) {
        Add(kX1, kX0, disp, false);
    } else {
        Add(kX1, kX0, disp >> 12, true);
        if ((disp & 0xFFF) != 0) Add(kX1, kX1, disp & 0xFFF, false);
    }
    out.cursorSet = true;
    out.cursor = disp;
    return {kX1, 0};
}

// The store opcodes by width (1, 2, 4, 8 bytes from x/w registers; 16 from a q register):
// scaled unsigned offset, and unscaled.
uint32_t ScaledOpcode(uint32_t size) {
    switch (size) {
    case 1:
        return 0x39000000; // strb
    case 2:
        return 0x79000000; // strh
    case 4:
        return 0xB9000000; // str w
    case 8:
        return 0xF9000000; // str x
    default:
        return 0x3D800000; // str q
    }
}
uint32_t UnscaledOpcode(uint32_t size) {
    switch (size) {
    case 1:
        return 0x38000000; // sturb
    case 2:
        return 0x78000000; // sturh
    case 4:
        return 0xB8000000; // stur w
    case 8:
        return 0xF8000000; // stur x
    default:
        return 0x3C800000; // stur q
    }
}

void Store(uint32_t t, uint32_t disp, uint32_t size) {
    Place p = Reach(disp, size, false);
    if (p.off % size == 0 && p.off / size <= 4095)
        Word(ScaledOpcode(size) | ((p.off / size) << 10) | (p.base << 5) | t);
    else
        Word(UnscaledOpcode(size) | ((p.off & 0x1FF) << 12) | (p.base << 5) | t);
}

void StoreScalar(uint32_t disp, const uint8_t* c, int size) {
    Store(ScalarHolding(Little(c, size), size, c), disp, uint32_t(size));
}

void StoreVector(uint32_t disp, const uint8_t* c) {
    Store(VectorRegister(VectorHolding(c)), disp, 16);
}

void StorePair(uint32_t disp, const uint8_t* c) { // stp qA, qB, [base, #off]
    int first = VectorHolding(c);
    int second = VectorHolding(c + 16);
    Place p = Reach(disp, 32, true);
    Word(0xAD000000 | ((p.off / 16) << 15) | (VectorRegister(second) << 10) | (p.base << 5) |
         VectorRegister(first));
}

// The stores of one run of n consecutive bytes from disp: whole stores of the widest size that
// fits, then one overlapping store of that size for the tail (two q stores after pairs).
void Run(uint32_t disp, const uint8_t* c, int n) {
    if (n >= 32 && pairStores) {
        int off = 0;
        for (; off + 32 <= n; off += 32) StorePair(disp + uint32_t(off), c + off);
        if (n - off > 16) StoreVector(disp + uint32_t(off), c + off);
        if (off < n) StoreVector(disp + uint32_t(n - 16), c + n - 16);
    } else if (n >= 16) {
        int off = 0;
        for (; off + 16 < n; off += 16) StoreVector(disp + uint32_t(off), c + off);
        StoreVector(disp + uint32_t(n - 16), c + n - 16);
    } else {
        int size = n >= 8 ? 8 : n >= 4 ? 4 : n >= 2 ? 2 : 1;
        StoreScalar(disp, c, size);
        if (n > size) {
            if (size == 2) // n == 3
                StoreScalar(disp + 2, c + 2, 1);
            else
                StoreScalar(disp + uint32_t(n - size), c + n - size, size);
        }
    }
}

uint32_t Displacement(const uint8_t* record) {
    return uint32_t(record[2] | (record[3] << 8));
}

} // namespace

bool NativeGeneratorStart(bool wideAllowed) {
    pairStores = wideAllowed; // every AArch64 CPU has them
    return true;
}

bool NativeGeneratorWide() {
    return pairStores;
}

// Each row's code begins with nothing known of x1 and the registers, since a draw may enter
// there.
NativeSizes EmitNativeRows(const NativeRow* rows, uint32_t count, const NativeTarget& target) {
    out = Emitter{};
    out.code = target.code;
    out.poolStart = target.poolStart;
    out.fits = true;
    uint8_t colours[uint32_t(kScreenWidth)];
    for (uint32_t r = count; r-- > 0;) {
        if (target.entries != nullptr) target.entries[r] = out.at;
        out.cursorSet = false;
        for (Vector& v : out.vectors) v.known = false;
        for (Scalar& s : out.scalars) s.known = false;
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
    Word(0xD65F03C0); // ret
    return {out.at, out.poolBytes, out.fits};
}
