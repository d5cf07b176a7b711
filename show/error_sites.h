// The show's error sites: the code locations of its palette load (platform/code_locations.h),
// and the hint for a show started outside a folder of faces.
//
// State: none; the table is a constant.
#pragma once

#include "platform/code_locations.h"

constexpr uint16_t ShowModule = 0x0020;

// The palette x.col (show.cpp).
constexpr CodeLocation ShowPaletteOpen{ShowModule, 0x0001, "open x.col", "reading the palette",
                                       true};
constexpr CodeLocation ShowPaletteRead{ShowModule, 0x0002, "read x.col", "reading the palette",
                                       true};
constexpr CodeLocation ShowPaletteClose{ShowModule, 0x0003, "close x.col", "reading the palette",
                                        true};

inline constexpr CodeLocation kShowCodeLocations[] = {ShowPaletteOpen, ShowPaletteRead,
                                                      ShowPaletteClose};

// Registers the locations above and the show's hint with the platform: by tumblemob's main.
void RegisterShowErrors();
