// Native code: each face's store records become x86-64 straight-line code. Runs of records
// with consecutive displacements are merged into the widest stores that fit: 32 bytes through
// ymm0 where the CPU has AVX and 16 through xmm0, both from a constant pool behind the code, 8
// through an immediate (rax when it does not fit 32 bits), 4, 2 and 1 as immediates. A run's
// tail is written by one more store of the same width that overlaps bytes already written with
// the same colours. The base comes in rdi.
//
// The code draws the rows bottom to top, each row's stores starting at an entry of its own, so
// that entering at row r draws rows r down to 0 and returns. The draw order within a face does
// not matter, since no two records address the same byte.
//
// Each routine gets its own block of code memory (which keeps the list of them): the face's row
// table, the code, then the pool, 32-byte aligned. The block is written while writable and
// sealed read-and-execute before it is ever run; the table is read-only from then on too.
//
// FIDELITY 17: the routines run as native x86-64 code derived from the records (or are
// interpreted), instead of as 8086 code entered through interrupt vector 18h; the records keep
// their exact bytes and heap blocks.
#include "facelib/native_code.h"

#include <cstring>

#include "facelib/renderer.h"
#include "platform/code_memory.h"
#include "platform/video.h"

// Behind the mapping's header: the records the code was made from, the code, and one RowEntry
// per row of the routine.
struct NativeFace {
    const uint8_t* routine;
    const uint8_t* code;
    uint32_t rows;
};

namespace {

bool enabled = true;

// Where a draw may enter the code for each row of the face.
struct RowEntry {
    uint32_t code;   // offset of the row's first store from the code's start
    uint32_t end;    // one past the displacement of the row's last record
    uint32_t record; // byte offset of the row's first record in the routine
};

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
bool avxChecked = false;
bool avxAllowed = true;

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

// The rows of a routine: row r holds the records of displacement r * 320 .. r * 320 + 319.
// A displacement fits 16 bits, so there are at most 205 rows.
constexpr uint32_t kMaxRows = 0xFFFF / uint32_t(kScreenWidth) + 1;
struct RowSpan {
    uint32_t first; // index of the row's first record
    uint32_t count; // records in the row
    uint32_t end;   // one past the last record's displacement; r * 320 for a row without any
};
RowSpan spans[kMaxRows];
uint32_t rowCount;

// Splits the records into rows; false when they do not stand in increasing order of
// displacement (CompileFaces always makes them so; any other routine is left to the
// interpreter).
bool ScanRows(const uint8_t* routine) {
    rowCount = 0;
    uint32_t index = 0;
    int64_t previous = -1;
    for (const uint8_t* p = routine; p[0] != kRoutineEnd; p += kRecordBytes, ++index) {
        uint32_t disp = Displacement(p);
        if (int64_t(disp) <= previous) return false;
        previous = disp;
        uint32_t row = disp / uint32_t(kScreenWidth);
        while (rowCount <= row) {
            spans[rowCount] = {index, 0, rowCount * uint32_t(kScreenWidth)};
            ++rowCount;
        }
        ++spans[row].count;
        spans[row].end = disp + 1;
    }
    return true;
}

// One pass over the rows, last row first; returns the code's length (up to and including the
// ret). Each row's code begins with nothing known of xmm0 and rax, since a draw may enter there.
uint32_t Emit(const uint8_t* routine, uint8_t* code, uint32_t poolStart, RowEntry* table) {
    out = Emitter{};
    out.code = code;
    out.poolStart = poolStart;
    uint8_t colours[uint32_t(kScreenWidth)];
    for (uint32_t r = rowCount; r-- > 0;) {
        if (table != nullptr) table[r] = {out.at, spans[r].end, spans[r].first * kRecordBytes};
        out.vectorKnown = 0;
        out.raxKnown = false;
        const uint8_t* p = routine + spans[r].first * kRecordBytes;
        const uint8_t* rowEnd = p + spans[r].count * kRecordBytes;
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
    return out.at;
}

const RowEntry* Rows(const NativeFace* face) {
    return reinterpret_cast<const RowEntry*>(face + 1);
}

// Runs the code from row r's entry: rows r, r - 1, ..., 0.
void Enter(const NativeFace* face, uint32_t r, uint8_t* base) {
    using Code = void (*)(uint8_t*);
    // The code is read-only data to C++ but runs: the address becomes a function's.
    reinterpret_cast<Code>(reinterpret_cast<uintptr_t>(face->code + Rows(face)[r].code))(base);
}

} // namespace

const NativeFace* TranslateRecords(const uint8_t* routine) {
#if defined(__x86_64__)
    if (!enabled || routine == nullptr || !ScanRows(routine)) return nullptr;
    if (!avxChecked) {
        __builtin_cpu_init();
        avxChecked = true;
        avxStores = avxAllowed && __builtin_cpu_supports("avx");
    }
    uint32_t tableBytes = uint32_t(sizeof(NativeFace) + sizeof(RowEntry) * rowCount);
    uint32_t codeStart = (tableBytes + 31) & ~31u;
    uint32_t codeBytes = Emit(routine, nullptr, 0, nullptr);
    uint32_t poolStart = (codeBytes + 31) & ~31u;
    uint32_t poolBytes = out.poolBytes;
    uint32_t size = codeStart + poolStart + poolBytes;
    uint8_t* mapping = CodeMemoryTake(size);
    if (mapping == nullptr) return nullptr;
    NativeFace* face = reinterpret_cast<NativeFace*>(mapping);
    *face = {routine, mapping + codeStart, rowCount};
    Emit(routine, mapping + codeStart, poolStart, reinterpret_cast<RowEntry*>(face + 1));
    if (!CodeMemorySeal(mapping, size)) {
        CodeMemoryRelease(mapping, size);
        return nullptr;
    }
    return face;
#else
    (void)routine;
    return nullptr;
#endif
}

void RunNative(const NativeFace* face, uint8_t* base, int32_t limit) {
    uint32_t rows = face->rows;
    if (rows == 0 || limit <= 0) return;
    const RowEntry* row = Rows(face);
    uint32_t cut = uint32_t(limit) / uint32_t(kScreenWidth); // rows above it lie wholly below limit
    if (cut >= rows) return Enter(face, rows - 1, base);
    if (row[cut].end <= uint32_t(limit)) return Enter(face, cut, base);
    if (cut > 0) Enter(face, cut - 1, base);
    // The cut row: its records up to limit, in order.
    for (const uint8_t* p = face->routine + row[cut].record; p[0] != kRoutineEnd;
         p += kRecordBytes) {
        uint32_t disp = Displacement(p);
        if (disp >= uint32_t(limit)) break;
        base[disp] = p[4];
    }
}

const void* NativeCodeAddress(const NativeFace* face) {
    return face->code + (face->rows == 0 ? 0 : Rows(face)[face->rows - 1].code);
}

uint32_t NativeCodeBytes() {
    return CodeMemoryBytes();
}

void ReleaseNativeCode() {
    CodeMemoryReleaseAll();
}

void SetNativeAvxAllowed(bool allowed) {
    avxAllowed = allowed;
    avxChecked = false;
}

bool NativeAvxInUse() {
    return avxChecked && avxStores;
}

void SetNativeCodeEnabled(bool on) {
    enabled = on;
}
