// Window recording: the frames the window presents, written as an animated GIF (--record).
//
// State: the open GIF file, the last frame written and the frame waiting for its duration.
// The screen has at most 256 colours, so every frame is kept exactly: the first frame's colours
// are the global colour map, a frame whose colours differ carries its own local map, and a frame
// whose colours did not change stores only the rectangle of pixels that did. GIF times count in
// hundredths of a second, and viewers slow down frames shorter than 2 hundredths, so frames
// closer together than that are merged: the recording runs at the display's pace up to 50 frames
// a second, and each frame is shown for as long as it was on the screen.
#pragma once

#include <cstdint>

// Opens the file, through the safe write (platform/safe_write.h): the GIF takes its name only
// once it is complete; false with a line on stderr when it cannot be created. Called once,
// before the first frame. fourByThree sets the GIF's pixel aspect byte.
bool RecordStart(const char* path, bool fourByThree);

// A frame as presented at time ms (milliseconds since any fixed moment, never decreasing):
// 64,000 colour indexes and 256 colours as 8-bit red, green, blue. Called whenever the window
// presents a picture that differs from the last one.
void RecordFrame(uint64_t ms, const uint8_t pixels[64000], const uint8_t rgb[768]);

// Writes the last frame, shown until time ms, and puts the file in place; false (with a line on
// stderr) when it could not be written whole, and then nothing is left of it (a file it was to
// replace stays as it was). Called once, at the end.
bool RecordStop(uint64_t ms);

// Whether a recording is open.
bool Recording();
