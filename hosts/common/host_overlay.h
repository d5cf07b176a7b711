// Host overlay: the text a host shows over the picture (the program's help on the host's help
// key, or the program's question before its quit key) and the key policy that goes with it,
// the same for every host that shows the picture.
//
// FIDELITY 42: the host's help key shows the program's help over the picture when it has one,
// instead of reaching the program; while the help is shown, the next key (a modifier or lock
// alone aside) or click hides it and is not passed on; Ctrl+Break hides it and breaks as ever.
// FIDELITY 50: the program's quit key (the editor's Esc while slots are unsaved) shows its
// question instead of reaching it; while the question is shown that key again hides it and
// reaches the program, any other key or a click only hides it. Keys of a key script never come
// here, so a script types F1 and Esc as they are.
//
// State: the text shown (nullptr for none), whether it is the question, and the question's key.
#pragma once

#include <cstdint>

// A key the user typed, as the host sees it.
struct OverlayKey {
    uint8_t character; // the PC character code it types, 0 for an extended key or none
    bool helpKey;      // the host's help key (F1 without Shift, Ctrl or Alt)
    bool held;         // a repeat of a held key, or a modifier or lock key alone
    bool ctrlBreak;    // the key is the user's Ctrl-Break
};

// Whether the overlay takes the key: true when it shows or hides the text and the key goes no
// further; false when the key goes on to the program (or, for Ctrl-Break, breaks as ever).
bool OverlayTakesKey(const OverlayKey& key);
// A click on the picture: true when it hid the text (the click goes no further).
bool OverlayTakesClick();
// Hides the text (a host that stops, or a Ctrl-Break that comes another way).
void OverlayHide();
// The text shown over the picture now, or nullptr.
const char* OverlayText();
// Whether that text is the program's question (rather than its help).
bool OverlayIsQuestion();
