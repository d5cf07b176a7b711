// Window display: the SDL2 window, its renderer and the picture in it: the frame buffer in the
// DAC's colours with the overlay's text over it (hosts/common/host_picture.h), sharply scaled
// and letterboxed (window_scale.h), or black in a text mode.
//
// State: the window, the renderer, the screen texture and the whole-number enlargement used for
// sharp scaling, the current view, and the picture last presented (to present only changes).
// Owned by the window host (window_host.cpp), which makes every call here.
#pragma once

#include <cstdint>

// Starts SDL's video and opens the window, scale times 320 x 240 (or 320 x 200 with square
// pixels); scale 0 takes the largest that fits the desktop, up to 3. false when there is no
// display, or only one nobody sees (SDL's offscreen and dummy drivers).
bool DisplayOpen(const char* title, int scale, bool squarePixels);
// Closes the window and ends SDL.
void DisplayClose();

// Presents the picture if it changed since the last present, if the window needs redrawing, or
// always with force. A changed picture goes to the recording too, stamped nowMs. Called at most
// once a refresh (host_pace.h), and whenever the window needs redrawing.
void DisplayPresent(uint64_t nowMs, bool force);
bool DisplayRedrawNeeded();

// What the window's events mean for the picture: resized, shown, exposed or restored (lay out
// again and redraw); the renderer's targets lost (redraw); the renderer's device lost (make the
// textures again).
void DisplayWindowChanged();
void DisplayTargetsReset();
void DisplayDeviceReset();

// Alt+Enter: desktop full screen on or off.
void DisplayToggleFullScreen();
// The window's title.
void DisplaySetTitle(const char* title);

// The screen pixel under a point of the window (in the window's coordinates, as its mouse
// events give them), through the picture's letterboxing and scaling: true when the point lies
// on the picture, otherwise the nearest pixel on the screen's edge.
bool DisplayScreenPoint(int windowX, int windowY, int* x, int* y);
