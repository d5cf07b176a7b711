// Slots: the editor's ten face images, the clipboard plane, the editor's palette and its global
// drawing state. Everything here lives for the whole run; the planes themselves come from the
// heap in EditorStartup.
#include "editor/slots.h"

EditSlot Slots[kSlotCount];
uint8_t CurrentSlot = 0;

// Nothing writes the clipboard before a command does: it starts as 0. EditorStartup gives
// EditorPalette's entries 1..255 the adapter's default colours; entry 0 stays 0 (black).
uint8_t ScratchPlane[kPlaneBytes];
Palette EditorPalette;

int16_t PenColour = 0;
int16_t UnderColour = 0;
int16_t cursorX = 0, cursorY = 0;
int16_t oldCursorX = 0, oldCursorY = 0;
