// Run time: the run-time error report and the I/O check, the end of the program, the clock and
// the random generator.
//
// State: the random seed (RandSeed of the DOS run time).
#pragma once

#include <cstdint>

// A code location for the report, written as four hex digits, a colon and four more: the high
// word names the module, the low word the call site within it.
constexpr uint32_t CodeSite(uint16_t module, uint16_t site) {
    return (uint32_t(module) << 16) | site;
}

// Writes "Runtime error NNN at SSSS:OOOO." and CR LF to standard output (and, in the graphics
// mode, through the console onto the screen, as the DOS run time's report appeared there), then
// ends the program with the error number as its exit code. where is a registered code location
// (code_locations.h), whose hint follows on stderr.
[[noreturn]] void RunError(uint16_t code, uint32_t where);

// The I/O check that follows every file operation: 0 does nothing, anything else is RunError.
void IoCheck(uint16_t result, uint32_t where);

// Ends the program with an exit code (the window closes, standard output is flushed).
[[noreturn]] void Halt(uint8_t code);

// DOS get time of day (interrupt 21h, function 2Ch).
void GetTime(uint8_t* hour, uint8_t* minute, uint8_t* second, uint8_t* hundredths);

// Seeds the generator from the time of day, as the DOS run time's Randomize: the low 16 bits
// from hour * 256 + minute, the high 16 bits from second * 256 + hundredths. With --seed N the
// platform uses N instead. Called once, at a program's start-up, before its first draw.
void Randomize();

// random(n): seed := seed * 134,775,813 + 1 (mod 2^32), then (seed div 65,536) mod n; 0 when n
// is 0. Each draw advances the seed first.
uint16_t Random(uint16_t n);

// Draws made by the caller itself, with the generator's formula on the seed it takes with
// GetRandSeed and gives back with SetRandSeed (dots computed many at a time): the
// host's turn still comes with every 1,024th draw, counted over Random's draws and these alike.
// RandomDrawsBeforeTurn: the next turn comes with the n-th draw from now (1..1,024).
// RandomCountDraws: counts n draws, n at most RandomDrawsBeforeTurn(); when they reach the
// turn's draw the host gets its turn (the caller has made everything before that draw, as Random
// would have).
uint16_t RandomDrawsBeforeTurn();
void RandomCountDraws(uint16_t count);

// The seed itself (RandSeed).
uint32_t GetRandSeed();
void SetRandSeed(uint32_t seed);
