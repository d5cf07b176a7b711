// Editor help: the editor's keys and modes in a few lines, which a window shows over the
// picture on F1.
//
// State: none; the text is a constant.
#pragma once

// Hands the help text to the platform. Called by mobedit's main after EditorStartup.
void OfferEditorHelp();
