// Noise: the show's background of random coloured dots.
//
// State: none beyond the screen and the two buffers it fills.
#pragma once

constexpr int kNoiseDots = 128001; // dot counter 0..128,000

// Writes 128,001 dots straight into the visible screen (colour, column, row: three draws a dot),
// then copies the whole screen into BackBuffer and then into WorkBuffer.
void ScatterNoise();
