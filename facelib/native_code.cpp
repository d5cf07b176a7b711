// Native code: each face's store records become machine code for the CPU the program runs on,
// made by the generator the build links (native_code_emit.h): straight-line stores relative to the
// base, runs of records with consecutive displacements merged into the widest stores that fit.
// This file keeps what every generator shares: the rows of a routine, the block each routine's
// code lives in, the row table, and where a draw enters.
//
// The code draws the rows bottom to top, each row's stores starting at an entry of its own, so
// that entering at row r draws rows r down to 0 and returns. The draw order within a face does
// not matter, since no two records address the same byte.
//
// Each routine gets its own block of code memory (which keeps the list of them): the face's row
// table, the code, then the pool, 32-byte aligned. The block is written while writable and
// sealed read-and-execute before it is ever run; the table is read-only from then on too.
//
// FIDELITY 17: the routines run as native x86-64 or AArch64 code derived from the records (or
// are interpreted), instead of as 8086 code entered through interrupt vector 18h; the records
// keep their exact bytes and heap blocks.
#include "facelib/native_code.h"

#include "facelib/native_code_emit.h"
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

// The generator's look at the CPU: made before the first translation and again after every
// change of what is allowed.
bool generatorChecked = false;
bool generatorReady = false;
bool wideAllowed = true;

// Where a draw may enter the code for each row of the face.
struct RowEntry {
    uint32_t code;   // offset of the row's first store from the code's start
    uint32_t end;    // one past the displacement of the row's last record
    uint32_t record; // byte offset of the row's first record in the routine
};

uint32_t Displacement(const uint8_t* record) {
    return uint32_t(record[2] | (record[3] << 8));
}

// The rows of a routine: row r holds the records of displacement r * 320 .. r * 320 + 319.
// A displacement fits 16 bits, so there are at most 205 rows.
constexpr uint32_t kMaxRows = 0xFFFF / uint32_t(kScreenWidth) + 1;
NativeRow rows[kMaxRows];
uint32_t rowEnds[kMaxRows]; // one past the last record's displacement; r * 320 for an empty row
uint32_t entries[kMaxRows];
uint32_t rowCount;

// Splits the records into rows; false when they do not stand in increasing order of
// displacement (CompileFaces always makes them so; any other routine is left to the
// interpreter).
bool ScanRows(const uint8_t* routine) {
    rowCount = 0;
    int64_t previous = -1;
    for (const uint8_t* p = routine; p[0] != kRoutineEnd; p += kRecordBytes) {
        uint32_t disp = Displacement(p);
        if (int64_t(disp) <= previous) return false;
        previous = disp;
        uint32_t row = disp / uint32_t(kScreenWidth);
        while (rowCount <= row) {
            rows[rowCount] = {p, 0};
            rowEnds[rowCount] = rowCount * uint32_t(kScreenWidth);
            ++rowCount;
        }
        ++rows[row].count;
        rowEnds[row] = disp + 1;
    }
    return true;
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
    if (!enabled || routine == nullptr || !ScanRows(routine)) return nullptr;
    if (!generatorChecked) {
        generatorReady = NativeGeneratorStart(wideAllowed);
        generatorChecked = true;
    }
    if (!generatorReady) return nullptr;
    uint32_t tableBytes = uint32_t(sizeof(NativeFace) + sizeof(RowEntry) * rowCount);
    uint32_t codeStart = (tableBytes + kNativePoolAlign - 1) & ~(kNativePoolAlign - 1);
    NativeSizes counted = EmitNativeRows(rows, rowCount, {nullptr, 0, nullptr});
    uint32_t poolStart = (counted.codeBytes + kNativePoolAlign - 1) & ~(kNativePoolAlign - 1);
    uint32_t size = codeStart + poolStart + counted.poolBytes;
    uint8_t* mapping = CodeMemoryTake(size);
    if (mapping == nullptr) return nullptr;
    NativeFace* face = reinterpret_cast<NativeFace*>(mapping);
    *face = {routine, mapping + codeStart, rowCount};
    NativeSizes written = EmitNativeRows(rows, rowCount, {mapping + codeStart, poolStart, entries});
    RowEntry* table = reinterpret_cast<RowEntry*>(face + 1);
    for (uint32_t r = 0; r < rowCount; ++r)
        table[r] = {entries[r], rowEnds[r], uint32_t(rows[r].records - routine)};
    if (!written.fits || written.codeBytes != counted.codeBytes ||
        written.poolBytes != counted.poolBytes || !CodeMemorySeal(mapping, size)) {
        CodeMemoryRelease(mapping, size);
        return nullptr;
    }
    return face;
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

void SetNativeWideStoresAllowed(bool allowed) {
    wideAllowed = allowed;
    generatorChecked = false;
}

bool NativeWideStoresInUse() {
    return generatorChecked && generatorReady && NativeGeneratorWide();
}

void SetNativeCodeEnabled(bool on) {
    enabled = on;
}
