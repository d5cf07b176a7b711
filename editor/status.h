// Editor status: what the editor has its host show beside the picture (a window's title, the
// page's status line) and over it, none of it in video memory: the navigation mode the lock
// keys choose, what a prompt asks and how to cancel it, what a Save wrote, and the question
// before Esc while slots are unsaved.
//
// State: whether the host shows a Save's or a command's result, which the next key or click
// replaces by the navigation mode.
#pragma once

// The navigation mode for each state of the lock keys, as the arrows act then (palette mode
// before view mode): "cursor mode", "view mode (Scroll Lock)", "palette mode (Caps Lock)".
void ShowModeStatus();

// What a prompt asks and how to cancel it, for example "Width: type 1 to 80 and Enter (Enter
// alone cancels)": before the prompt reads its line; the navigation mode again once it is read.
void ShowPromptStatus(const char* text);

// "Saved smiley.fac, 40 × 40" (the name as typed, with '?' for bytes that are no printable
// ASCII), once the file is in place, until EndSavedStatus.
void ShowSavedStatus(const char* name, int sx, int sy);

// What a command did that the screen does not show ("Width 300 is taken as 44: ..."), until
// EndSavedStatus.
void ShowResultStatus(const char* text);

// The navigation mode again in place of a Save's or a command's result: after each key read and
// each mouse change that acts.
void EndSavedStatus();

// With any slot changed since it was last saved or loaded, hands the platform the question the
// host asks before the user's Esc reaches the editor ("Quit without saving?", the slots, and what
// Esc and any other key do then); with none, no question, so that Esc ends at once. Offered
// before each wait of the key pass, so that a key typed while a pass runs meets the question for
// the slots as the pass before left them, and again once a command has read its line.
// WithdrawQuitQuestion takes it back while a command reads its line, where Esc erases the line.
void OfferQuitQuestion();
void WithdrawQuitQuestion();
