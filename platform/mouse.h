// Mouse: the DOS mouse driver (interrupt 33h) as a program calls it, in the graphics mode's
// 320 x 200 pixels.
//
// State: whether a mouse is installed, whether the program has asked for the driver (reset it),
// the pointer's position and buttons, for each button the presses and releases counted since
// the program last asked and where the last of each happened, the wheel steps counted since
// the program last asked, the pointer's show/hide counter, and whether anything changed since
// the program last asked for the pointer's state. The host feeds it (host.h) from the real
// pointer or the key script; the pointer is the system's own, shown or hidden by the host as the
// program asks, and never drawn into video memory.
//
// A program that never resets the driver sees no change at all: the hosts then leave the
// system's pointer as it is and the key script's mouse lines cost it nothing.
#pragma once

#include <cstdint>

enum MouseButton : uint8_t { MouseLeft = 0, MouseRight = 1 };
constexpr uint16_t kMouseLeftDown = 1;  // bit 0 of the button state
constexpr uint16_t kMouseRightDown = 2; // bit 1

// Function 00h, reset and status: true when a mouse is installed. Clears the counts and the
// wheel and hides the pointer. A program calls it once, before it uses the mouse; until then
// the host leaves the pointer as it is and a key wait waits for keys alone.
bool MouseReset();

// Functions 01h and 02h: show and hide the pointer. The driver keeps a counter, as DOS drivers
// did: the pointer shows while it is 0; reset sets it to -1, hide lowers it, show raises it up to
// 0.
void MouseShowPointer();
void MouseHidePointer();

// Function 03h: the pointer's position (x 0..319, y 0..199) and the buttons held (bit 0 left,
// bit 1 right). Marks everything so far as seen by the program (MouseWaitForKeyOrChange).
uint16_t MouseGetState(int16_t* x, int16_t* y);

// Functions 05h and 06h: how often the button was pressed (released) since the last call for
// that button, and where the pointer was at the last of them; the count starts again at 0.
uint16_t MousePressInfo(MouseButton button, int16_t* x, int16_t* y);
uint16_t MouseReleaseInfo(MouseButton button, int16_t* x, int16_t* y);

// The wheel steps since the last call (positive towards the user, that is down; negative up),
// as wheel drivers reported them with function 03h; the count starts again at 0. The sideways
// steps (positive right) of tilting wheels and touchpads likewise.
int16_t MouseTakeWheel();
int16_t MouseTakeSidewaysWheel();

// A program's wait for input: waits until a key is waiting (true) or, once the driver is reset,
// the mouse changed since the program last called MouseGetState (false). Without a reset driver
// it is a plain wait for a key.
bool MouseWaitForKeyOrChange();
