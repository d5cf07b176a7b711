// The window host: the programs in a real SDL2 window at the PC's pace, with keys from the
// window (and the key script while it lasts), F12 screenshots, Alt+Enter full screen and the
// GIF recording.
//
// Its operations are the host interface's (platform/host.h) under names of their own; the
// chooser (desktop_hosts.cpp) calls them unless --headless was given.
#pragma once

#include "platform/host.h"

bool WindowHostStart();
void WindowHostTurn(HostTurn why);
void WindowHostStop();
bool WindowHostWriteScreenshot(const char* path);

// The connection to the display is gone: says so on standard error, and ends the program as a
// Ctrl-Break does (HostLost) without another call to SDL or X: from the X connection's handler,
// which must not return.
[[noreturn]] void WindowHostLost();

// The window was closed, by its close button or destroyed by another client: a Ctrl-Break, and
// from then on the host's turns and its end wait on nothing of the display (taking a window down
// can wait without end on a window manager's answer): the connection is left to the process's
// end.
void WindowHostClosed();
