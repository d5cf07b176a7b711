// Window keys: turns the window's key presses and text input into PC keys (character code and
// scan code, as the BIOS keyboard buffer holds them) and into the window's own commands.
//
// State: none; the window host keeps what it needs between events.
//
// Characters come from the window's text input, so they follow the user's keyboard layout; scan
// codes are always those of the physical key, as a PC's keyboard sent them whatever layout its
// driver used. Keys that type no text (Esc, Enter, Backspace, Tab, the extended keys, Ctrl and
// Alt combinations) are translated from the key press alone.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

// What a key press means.
enum class WindowKeyAction : uint8_t {
    None,             // nothing of its own: a character key, typed by the text input that follows
    Put,              // a PC key for the keyboard buffer (character, scanCode)
    Drop,             // a key the PC's keyboard service does not deliver (Alt+Tab, say)
    Break,            // Ctrl+Pause/Break: Ctrl-Break
    FullScreen,       // Alt+Enter: desktop full screen on or off
    Screenshot,       // F12: save the screen as a PNG
    ToggleScrollLock, // Ctrl+F11: the Scroll Lock of keyboards that have none
};

struct WindowKey {
    WindowKeyAction action;
    uint8_t character; // for Put: 0 for an extended key
    uint8_t scanCode;  // for Put
};

// A key press (SDL_KEYDOWN, repeats included). The host asks for every key press, and then
// ignores the text input of that key unless the action is None.
WindowKey TranslateKeyPress(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod);

// The PC scan code of a physical key, 0 for a key the PC keyboard did not have: typed
// characters get the scan code of the key that typed them.
uint8_t PcScanCode(SDL_Scancode scancode);

// One typed character from the window's text input: true with the character when it is
// printable ASCII (32..126); other characters have no place in the programs' files or prompts
// and are dropped. One call for each character of an SDL_TEXTINPUT event.
bool TextCharacter(const char* utf8, int* length, uint8_t* character);
