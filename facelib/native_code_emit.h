// The code generators behind native_code.cpp: one for each CPU a build can make code for
// (native_code_x86_64.cpp, native_code_aarch64.cpp) and one that makes none
// (native_code_none.cpp). facelib's CMakeLists.txt links the one of the CPU the build is for;
// the interpreter draws every face where it links none.
//
// A generator translates the rows of one routine into straight-line stores relative to the base
// address that the code receives as its one argument (the C calling convention's first
// register), rows emitted last row first, each row starting at an entry of its own, and the
// return after row 0: entering at row r draws rows r down to 0. Nothing is known of any register
// at a row's entry. Constants the code loads go into a pool behind the code.
//
// State: the generator's choice of stores for this CPU, made by NativeGeneratorStart.
#pragma once

#include <cstdint>

// One row of a routine: its records (5 bytes each, in increasing order of displacement, every
// displacement in row r * 320 .. r * 320 + 319) and how many there are.
struct NativeRow {
    const uint8_t* records;
    uint32_t count;
};

// Where a pass writes. While counting (code == nullptr) nothing is written; the writing pass
// makes exactly the same choices, so the code and the pool have the sizes the counting found.
struct NativeTarget {
    uint8_t* code;      // the code's first byte (aligned to kNativePoolAlign), or nullptr
    uint32_t poolStart; // the pool's offset from the code's start (writing pass)
    uint32_t* entries;  // each row's entry, an offset from the code's start (writing pass)
};

// What a pass made: the code's length (up to and including the return) and the pool's.
// fits is false when the code cannot address its pool (the writing pass tells): the routine is
// then left to the interpreter.
struct NativeSizes {
    uint32_t codeBytes;
    uint32_t poolBytes;
    bool fits;
};

// The alignment of the code's start and of the pool (the widest pool entry).
constexpr uint32_t kNativePoolAlign = 32;

// Looks at the CPU the program runs on: whether the generator's code runs here at all, and
// which stores it takes (the widest that the CPU has, unless wideAllowed is false). Called
// before the first translation, and again after every change of what the wide stores may do.
bool NativeGeneratorStart(bool wideAllowed);

// Whether the code made from now on uses the widest stores (32 bytes in one instruction).
bool NativeGeneratorWide();

// Emits the code of rows count - 1 down to 0 and the return. Called by the translator twice
// per routine: counting, then writing.
NativeSizes EmitNativeRows(const NativeRow* rows, uint32_t count, const NativeTarget& target);
