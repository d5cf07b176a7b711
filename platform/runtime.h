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
// ends the program with the error number as its exit code. Called wherever a failure ends a
// program.
[[noreturn]] void RunError(uint16_t code, uint32_t where);

// The I/O check that follows every file operation: 0 does nothing, anything else is RunError.
void IoCheck(uint16_t result, uint32_t where);

// Ends the program with an exit code (the window closes, standard output is flushed).
// Called by the editor on Esc, by the show after the sign-off, by the console after a
// Ctrl-Break and by ScriptEnded.
[[noreturn]] void Halt(uint8_t code);

// DOS get time of day (interrupt 21h, function 2Ch).
void GetTime(uint8_t* hour, uint8_t* minute, uint8_t* second, uint8_t* hundredths);

// Seeds the generator from the time of day, as the DOS run time's Randomize: the low 16 bits
// from hour * 256 + minute, the high 16 bits from second * 256 + hundredths. With --seed N the
// platform uses N instead. Called once by the show's start-up.
void Randomize();

// random(n): seed := seed * 134,775,813 + 1 (mod 2^32), then (seed div 65,536) mod n; 0 when n
// is 0. Each draw advances the seed first. Called by the show for every draw it makes.
uint16_t Random(uint16_t n);

// The seed itself (RandSeed). Called by tests, and SetRandSeed by the start-up for --seed.
uint32_t GetRandSeed();
void SetRandSeed(uint32_t seed);
