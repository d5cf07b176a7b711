// Host picture: the screen as a host shows it in true colour: the frame buffer in the DAC's
// colours (black in a text mode, whose text goes to standard output), with the overlay's text
// (host_overlay.h) over it. Video memory, screen dumps, screenshots and recordings never hold
// the overlay: it is drawn into the host's copy only.
//
// State: none.
#pragma once

#include <cstdint>

// The picture's 320 x 200 pixels as 0xAARRGGBB into out: pixels (the frame buffer, or a host's
// copy of it) in the colours rgb (768 bytes, as DacToRgb8 gives them), then the overlay's text.
void ComposePicture(const uint8_t* pixels, const uint8_t* rgb, uint32_t* out);

// The model's screen as it is now: the frame buffer and the DAC in a graphics mode, all black
// in a text mode; into pixels (320 x 200) and rgb (768 bytes).
void CurrentScreen(const uint8_t** pixels, uint8_t* rgb);
