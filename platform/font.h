// Font: the adapter's 8 x 8 character font, 256 glyphs of 8 rows, the top row first and the
// leftmost pixel in bit 7. The table is generated at build time from the VGA BIOS image of
// Debian's seabios package. Read by the console whenever it draws a character.
#pragma once

#include <cstdint>

extern const uint8_t Font8x8[2048];
