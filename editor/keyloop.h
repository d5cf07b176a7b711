// Key loop: the editor's one loop. Each key pass waits for one key, handles it (navigation keys
// in palette, view or cursor mode by the lock states; the character commands in their fixed
// order), and updates the markers. Esc returns to the start-up text mode and ends the program.
#pragma once

#include <cstdint>

// True when every bit of mask is set in the BIOS keyboard flag byte (40h Caps Lock, 10h Scroll
// Lock). Called by the key pass for every extended key.
bool LockKeyActive(uint8_t mask);

// One key pass. Called by RunKeyLoop; tests call it to drive single keys.
void KeyPass();

// Hands the platform the status text of each navigation mode, then runs key passes until Esc.
// Called by mobedit's main after EditorStartup; never returns.
[[noreturn]] void RunKeyLoop();
