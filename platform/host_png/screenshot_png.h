// PNG screenshots of the screen, shared by the window and headless hosts: the frame buffer as an
// 8-bit indexed PNG with all 256 DAC entries in index order (in 8-bit colour) and a pHYs chunk
// for the 4:3 aspect of the PC's monitor.
#pragma once

// False (with a line on stderr) when the file cannot be written. Called by
// WindowHostWriteScreenshot and HeadlessHostWriteScreenshot (the key script's "screenshot") and
// by the window host for F12.
bool WriteScreenshotPng(const char* path);
