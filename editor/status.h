// Editor status: what the editor has its host show beside the picture (a window's title, the
// page's status line) and over it, none of it in video memory: the navigation mode the lock
// keys choose, what a prompt asks and how to cancel it, what a Save wrote, and the question
// before Esc while slots are unsaved.
//
// State: whether the host shows a Save's result, which the next key or click replaces by the
// navigation mode.
#pragma once

// The navigation mode for each state of the lock keys, as the arrows act then (palette mode
// before view mode): "cursor mode", "view mode (Scroll Lock)", "palette mode (Caps Lock)".
// Called by RunKeyLoop before its first pass and by the file and size commands once their line
// is read.
void ShowModeStatus();

// What a prompt asks and how to cancel it, for example "Width: type 1 to 80 and Enter (Enter
// alone cancels)". Called by the file and size commands before they read their line.
void ShowPromptStatus(const char* text);

// "Saved smiley.fac, 40 × 40" (the name as typed, with '?' for bytes that are no printable
// ASCII), until EndSavedStatus. Called by Save once the file is in place.
void ShowSavedStatus(const char* name, int sx, int sy);

// The navigation mode again in place of a Save's result. Called by the key pass after each key
// read and each mouse change that acts.
void EndSavedStatus();

// With any slot changed since it was last saved or loaded, hands the platform the question the
// host asks before the user's Esc reaches the editor ("Quit without saving?", the slots, and what
// Esc and any other key do then); with none, no question, so that Esc ends at once. Called by
// the key pass before it waits, so that a key typed while a pass runs meets the question for the
// slots as the pass before left them, and by the file and size commands once their line is read.
// WithdrawQuitQuestion takes it back while a command reads its line, where Esc erases the typed
// line: called by the file and size commands before they read.
void OfferQuitQuestion();
void WithdrawQuitQuestion();
