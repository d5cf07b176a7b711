// Key loop: the editor's one loop. Each key pass waits for one key, handles it (navigation keys
// in palette, view or cursor mode by the lock states; the character commands in their fixed
// order), and updates the markers. Esc returns to the start-up text mode and ends the program.
#pragma once

#include <cstdint>

// True when every bit of mask is set in the BIOS keyboard flag byte (40h Caps Lock, 10h Scroll
// Lock). Called by the key pass for every extended key.
bool LockKeyActive(uint8_t mask);

// The parts of the key pass that the mouse does as the keys do them. ViewModeScan: one
// navigation scan code in view mode (Scroll Lock on). PaintCursorCell: Space. MoveCursorMarker:
// the end of a pass, which moves the cursor marker when the cursor left (oldCursorX, oldCursorY).
// Called by the editor's mouse for every cell it moves to or paints and every wheel step.
void ViewModeScan(uint8_t scanCode);
void PaintCursorCell();
void MoveCursorMarker();

// One key pass: it waits for a key or a mouse change and handles it. Called by RunKeyLoop; tests
// call it to drive single keys.
void KeyPass();

// Hands the platform the status text of each navigation mode, then runs key passes until Esc.
// Called by mobedit's main after EditorStartup; never returns.
[[noreturn]] void RunKeyLoop();
