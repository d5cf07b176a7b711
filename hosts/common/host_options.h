// Host options: the refusal of the options a host cannot honour, from the options table's
// hostNeeds (platform/options.h): a host never ignores an option it was given.
//
// State: none.
#pragma once

#include <cstdint>

// Whether the option given on the command line that a host which does does (kHostRunsUnseen,
// ...) cannot honour: its name ("--record"), or nullptr when it can honour every one given.
const char* OptionHostCannotHonour(uint8_t does);
// At a host's start: an option it cannot honour ends the program with exit code 1 and
// "PROGRAM: OPTION is not available in WHERE" on standard error.
void RefuseOptionsNotHonoured(uint8_t does, const char* where);
