// Editor help: the editor's keys and modes in a few lines, which a window shows over the
// picture on F1, and what its --help says of it.
//
// State: none; the texts are constants.
#pragma once

#include "platform/platform.h"

// The editor as the platform's start-up knows it: its name, its --help text (keys, commands,
// files) and the options that concern it (none of those for programs that run on their own).
extern const PlatformProgram kMobeditProgram;

// Hands the help text to the platform. Called once, after EditorStartup.
void OfferEditorHelp();
