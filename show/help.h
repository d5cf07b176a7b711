// Show help: what the show's --help says of it.
//
// State: none; the text is a constant.
#pragma once

#include "platform/platform.h"

// The show as the platform's start-up knows it: its name, its --help text (what it reads) and
// the options that concern it (it draws random numbers and runs frames on its own).
extern const PlatformProgram kTumblemobProgram;
