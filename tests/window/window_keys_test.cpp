// The window's key presses as PC keys: character and scan code, and the window's own commands.
#include <gtest/gtest.h>

#include "platform/host_window/window_keys.h"

namespace {

struct PressCase {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16_t mod;
    WindowKeyAction action;
    uint8_t character;
    uint8_t scanCode;
};

const PressCase kPresses[] = {
    {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, WindowKeyAction::Put, 27, 0x01},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, WindowKeyAction::Put, 13, 0x1C},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, WindowKeyAction::Put, 13, 0x1C},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, WindowKeyAction::Put, 8, 0x0E},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, WindowKeyAction::Put, 9, 0x0F},
    {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, WindowKeyAction::Put, 0, 15},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, 0, WindowKeyAction::Put, 0, 72},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, WindowKeyAction::Put, 0, 80},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, WindowKeyAction::Put, 0, 75},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, WindowKeyAction::Put, 0, 77},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, 0, WindowKeyAction::Put, 0, 71},
    {"End", SDL_SCANCODE_END, SDLK_END, 0, WindowKeyAction::Put, 0, 79},
    {"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, WindowKeyAction::Put, 0, 73},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, WindowKeyAction::Put, 0, 81},
    {"Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, 0, WindowKeyAction::Put, 0, 82},
    {"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, WindowKeyAction::Put, 0, 83},
    {"Shift+Right is Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RSHIFT, WindowKeyAction::Put, 0,
     77},
    {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, WindowKeyAction::Put, 0, 115},
    {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_RCTRL, WindowKeyAction::Put, 0, 132},
    {"Ctrl+Up is not delivered", SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL, WindowKeyAction::Drop, 0, 0},
    {"keypad 8 without Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, WindowKeyAction::Put, 0, 72},
    {"keypad . without Num Lock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, WindowKeyAction::Put,
     0, 83},
    {"keypad 8 with Num Lock types", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, WindowKeyAction::None,
     0, 0},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, WindowKeyAction::Put, 0, 59},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, 0, WindowKeyAction::Put, 0, 68},
    {"F11", SDL_SCANCODE_F11, SDLK_F11, 0, WindowKeyAction::Put, 0, 133},
    {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, WindowKeyAction::Put, 0, 84},
    {"Ctrl+F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL, WindowKeyAction::Put, 0, 103},
    {"Alt+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, WindowKeyAction::Put, 0, 104},
    {"Shift+F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT, WindowKeyAction::Put, 0, 136},
    {"Ctrl+letter", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, WindowKeyAction::Put, 1, 0x1E},
    {"Ctrl+Z", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, WindowKeyAction::Put, 26, 0x2C},
    // On a French layout the A key sits where a US keyboard has Q: the letter follows the
    // layout, the scan code the physical key.
    {"Ctrl+A on AZERTY", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, WindowKeyAction::Put, 1, 0x10},
    {"Alt+letter", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, WindowKeyAction::Put, 0, 0x2D},
    {"Alt+1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, WindowKeyAction::Put, 0, 120},
    {"Alt+=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LALT, WindowKeyAction::Put, 0, 131},
    {"AltGr+Q types its character", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, WindowKeyAction::None, 0, 0},
    {"plain letter types", SDL_SCANCODE_A, SDLK_a, 0, WindowKeyAction::None, 0, 0},
    {"Shift+letter types", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, WindowKeyAction::None, 0, 0},
    {"Ctrl+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, WindowKeyAction::Put, 10, 0x1C},
    {"Ctrl+Space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LCTRL, WindowKeyAction::Put, 32, 0x39},
    {"Alt+Space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LALT, WindowKeyAction::Put, 32, 0x39},
    {"Space types", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, WindowKeyAction::None, 0, 0},
    {"Ctrl+digit is not delivered", SDL_SCANCODE_5, SDLK_5, KMOD_LCTRL, WindowKeyAction::Drop, 0,
     0},
    {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, WindowKeyAction::FullScreen, 0, 0},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, 0, WindowKeyAction::Screenshot, 0, 0},
    {"Ctrl+F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL, WindowKeyAction::ToggleScrollLock, 0, 0},
    {"Ctrl+Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, WindowKeyAction::Break, 0, 0},
    {"Pause alone", SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0, WindowKeyAction::Drop, 0, 0},
    {"Caps Lock key itself", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0, WindowKeyAction::None, 0, 0},
};

TEST(WindowKeys, KeyPressesBecomePcKeysOrWindowCommands) {
    for (const PressCase& c : kPresses) {
        WindowKey key = TranslateKeyPress(c.scancode, c.sym, c.mod);
        EXPECT_EQ(int(key.action), int(c.action)) << c.what;
        if (c.action == WindowKeyAction::Put) {
            EXPECT_EQ(key.character, c.character) << c.what;
            EXPECT_EQ(key.scanCode, c.scanCode) << c.what;
        }
    }
}

TEST(WindowKeys, TextGivesPrintableAsciiOnly) {
    struct TextCase {
        const char* text;
        std::vector<uint8_t> characters;
    } cases[] = {
        {"a", {'a'}},
        {"A~ ", {'A', '~', ' '}},
        {"\xC3\xA9x", {'x'}},         // e acute has no place: dropped, the x still comes
        {"\xE2\x82\xAC!", {'!'}},     // a three-byte character
        {"\xF0\x9F\x98\x80z", {'z'}}, // a four-byte character
        {"\x7F", {}},                 // DEL is no printable character
        {"\xE2\x82", {}},             // a cut sequence ends at the terminator
    };
    for (const TextCase& c : cases) {
        std::vector<uint8_t> got;
        const char* p = c.text;
        while (*p) {
            int length = 0;
            uint8_t character = 0;
            if (TextCharacter(p, &length, &character)) got.push_back(character);
            ASSERT_GT(length, 0);
            p += length;
        }
        EXPECT_EQ(got, c.characters) << c.text;
    }
}

TEST(WindowKeys, PhysicalKeysHaveTheirPcScanCodes) {
    struct {
        SDL_Scancode scancode;
        uint8_t pc;
    } cases[] = {
        {SDL_SCANCODE_A, 0x1E},        {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_1, 0x02},        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_SPACE, 0x39},    {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_SLASH, 0x35},    {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_KP_0, 0x52},     {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
        {SDL_SCANCODE_PRINTSCREEN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PcScanCode(c.scancode), c.pc) << int(c.scancode);
}

} // namespace
