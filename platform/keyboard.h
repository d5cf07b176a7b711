// Keyboard: the BIOS keyboard services (interrupt 16h) and the keyboard flag byte of the BIOS
// data area.
//
// State: the BIOS keyboard buffer of 15 keys (a key typed into a full buffer is dropped, as on
// the PC) and the flag byte at 0040:0017. The host fills both from the window or the key script.
#pragma once

#include <cstdint>

constexpr uint8_t kFlagScrollLock = 0x10; // bit 4
constexpr uint8_t kFlagCapsLock = 0x40;   // bit 6

// Interrupt 16h, function 00h: waits for a key and removes it from the buffer. Returns the
// scan code in the high byte and the character code in the low byte (0 for an extended key).
uint16_t BiosReadKey();

// Interrupt 16h, function 01h: whether a key is waiting; takes nothing from the buffer.
bool BiosKeyWaiting();

// The keyboard flag byte at 0040:0017 (bit 6 Caps Lock on, bit 4 Scroll Lock on), as it is at
// the moment of the call: a program reads it when it handles a key to see the locks in force.
uint8_t BiosKeyboardFlags();
