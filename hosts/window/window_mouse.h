// Window mouse: the real pointer fed to the PC's mouse (platform/mouse.h) through the picture's
// letterboxing and scaling, and the system pointer shown or hidden as the program asks.
//
// Moves anywhere over the window reach the mouse, taken to the screen's nearest edge outside
// the picture; presses count only on the picture (a press in the black bars is not the PC's);
// releases always count, so a drag that leaves the picture ends. The left and right buttons are
// the PC mouse's two; the wheel gives its steps (Shift with the wheel, and a sideways wheel or
// touchpad, the sideways steps). While the help is shown a click hides it and is not passed on,
// and the wheel does nothing.
//
// State: whether the system pointer is shown now.
#pragma once

#include <SDL2/SDL.h>

// Handles a mouse event (motion, button, wheel); false for any other event.
bool HandleMouseEvent(const SDL_Event& event);

// Shows or hides the system pointer over the window as the program has it (MousePointerShown).
// Called at every present.
void FollowPointerVisibility();
