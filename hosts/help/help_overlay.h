// Help overlay: the program's help text (PlatformHelpText) or its question before the quit key
// (PlatformQuestionText) drawn over the picture, in the PC's 8 x 8 font, on an opaque black box
// in the middle of the 320 x 200 screen, for every host that shows the picture in true colour
// (the window and the web page). It is drawn into the host's own copy of the picture only:
// video memory, screen dumps, screenshots and recordings never hold it.
//
// State: none; a drawing operation on a caller's pixels.
#pragma once

#include <cstdint>

// The box holds at most this many characters of at most this many lines.
constexpr int kHelpOverlayColumns = 40;
constexpr int kHelpOverlayRows = 24;

// Draws text (lines separated by '\n'; at most kHelpOverlayColumns characters of at most
// kHelpOverlayRows lines are shown)
// over a 320 x 200 picture of 0xAARRGGBB pixels, pitch pixels a row: a black box with a grey
// edge, the first line in yellow and the others in white.
void DrawHelpOverlay(uint32_t* pixels, int pitch, const char* text);

// The text a host shows on F1: the program's help (PlatformHelpText), then the keys that the
// hosts showing the picture keep for themselves (F12, Alt+Enter, Ctrl+F11, Shift with the
// wheel), in out.
void HostHelpText(const char* programHelp, char* out, int size);
