// PNG screenshots of the screen, shared by the window, headless and web hosts: the frame buffer as
// an 8-bit indexed PNG with all 256 DAC entries in index order (in 8-bit colour) and a pHYs chunk
// for the 4:3 aspect of the PC's monitor. The file is made in memory and written through the
// platform's safe write (platform/safe_write.h).
#pragma once

#include "platform/safe_write.h"

// 0 when written; EEXIST (with no message) when how is CreateNew and the name is taken; else the
// errno of the failure, with a line on stderr. The key script's "screenshot" replaces its file
// (Replace); F12 never replaces one (CreateNew). The web build defines it in
// screenshot_png_stored.cpp, without libpng.
int WriteScreenshotPng(const char* path, SafeWriteHow how);
