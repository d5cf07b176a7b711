// Key loop: the editor's one loop. Each key pass waits for one key, handles it (navigation keys
// in palette, view or cursor mode by the lock states; the character commands in their fixed
// order), and updates the markers. Esc returns to the start-up text mode and ends the program.
#pragma once

#include <cstdint>

// True when every bit of mask is set in the BIOS keyboard flag byte (40h Caps Lock, 10h Scroll
// Lock), read as each extended key is handled: the locks in force at that moment count.
bool LockKeyActive(uint8_t mask);

// The parts of the key pass that the mouse does as the keys do them. ViewModeScan: one
// navigation scan code in view mode (Scroll Lock on). PaintCursorCell: Space. MoveCursorMarker:
// the end of a pass, which moves the cursor marker when the cursor left (oldCursorX, oldCursorY).
// The mouse does its moves, paints and wheel steps through them, exactly as keys do.
void ViewModeScan(uint8_t scanCode);
void PaintCursorCell();
void MoveCursorMarker();

// One key pass: it waits for a key or a mouse change and handles it.
void KeyPass();

// Hands the platform the status text of each navigation mode, then runs key passes until Esc.
// Called once, after EditorStartup; never returns.
[[noreturn]] void RunKeyLoop();
