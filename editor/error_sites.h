// The editor's error sites: the code location of its screen's start-up
// (platform/code_locations.h). 0x0030 and 0x0031 were the editor's file commands and number
// input, whose failures no longer end the program.
//
// State: none; the table is a constant.
#pragma once

#include "platform/code_locations.h"

constexpr uint16_t EditorScreenModule = 0x0032;

// The editor's screen (screen.cpp).
constexpr CodeLocation SlotPlaneBlock{EditorScreenModule, 0x0001, "a slot's plane",
                                      "taking a slot's plane from the heap", false};

inline constexpr CodeLocation kEditorCodeLocations[] = {SlotPlaneBlock};

// Registers the location above with the platform: by mobedit's main.
void RegisterEditorErrors();
