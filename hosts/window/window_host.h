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
