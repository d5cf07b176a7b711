// Window keys: SDL key presses and text input as PC keys.
#include "platform/host_window/window_keys.h"

namespace {

// PC set-1 scan codes by SDL scan code (the key's position on a US keyboard).
uint8_t ScanCodeOf(SDL_Scancode scancode) {
    static const uint8_t kLetters[26] = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
    };
    // SDL_SCANCODE_1 .. SDL_SCANCODE_SLASH, in SDL's order.
    static const uint8_t kMain[27] = {
        0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, // 1..0
        0x1C, 0x01, 0x0E, 0x0F, 0x39,                               // Enter Esc BS Tab Space
        0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35,
    };
    // SDL_SCANCODE_KP_DIVIDE .. SDL_SCANCODE_NONUSBACKSLASH.
    static const uint8_t kKeypad[17] = {
        0x35, 0x37, 0x4A, 0x4E, 0x1C,                   // / * - + Enter
        0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, // 1..8
        0x49, 0x52, 0x53, 0x56,                         // 9 0 . and the key left of Z
    };
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return kLetters[scancode - SDL_SCANCODE_A];
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_SLASH)
        return kMain[scancode - SDL_SCANCODE_1];
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        return uint8_t(0x3B + (scancode - SDL_SCANCODE_F1));
    if (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_NONUSBACKSLASH)
        return kKeypad[scancode - SDL_SCANCODE_KP_DIVIDE];
    switch (scancode) {
    case SDL_SCANCODE_CAPSLOCK:
        return 0x3A;
    case SDL_SCANCODE_F11:
        return 0x57;
    case SDL_SCANCODE_F12:
        return 0x58;
    case SDL_SCANCODE_SCROLLLOCK:
        return 0x46;
    case SDL_SCANCODE_INSERT:
        return 0x52;
    case SDL_SCANCODE_HOME:
        return 0x47;
    case SDL_SCANCODE_PAGEUP:
        return 0x49;
    case SDL_SCANCODE_DELETE:
        return 0x53;
    case SDL_SCANCODE_END:
        return 0x4F;
    case SDL_SCANCODE_PAGEDOWN:
        return 0x51;
    case SDL_SCANCODE_RIGHT:
        return 0x4D;
    case SDL_SCANCODE_LEFT:
        return 0x4B;
    case SDL_SCANCODE_DOWN:
        return 0x50;
    case SDL_SCANCODE_UP:
        return 0x48;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return 0x45;
    default:
        return 0;
    }
}

// The grey navigation block, and the keypad's digits when Num Lock is off: the scan code of
// the plain key, and with Ctrl the codes the PC's keyboard service delivers (0 where it
// delivers none).
struct NavigationKey {
    SDL_Scancode grey;
    SDL_Scancode keypad;
    uint8_t plain;
    uint8_t withCtrl;
};
const NavigationKey kNavigation[10] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, 72, 0},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, 80, 0},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, 75, 115},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, 77, 116},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, 71, 119},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, 79, 117},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, 73, 132},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, 81, 118},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, 82, 0},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, 83, 0},
};

WindowKey Put(uint8_t character, uint8_t scanCode) {
    return WindowKey{WindowKeyAction::Put, character, scanCode};
}

WindowKey Only(WindowKeyAction action) {
    return WindowKey{action, 0, 0};
}

// F1..F12 with Shift, Ctrl or Alt, as the PC's keyboard service numbers them.
WindowKey FunctionKey(int index, bool shift, bool ctrl, bool alt) {
    if (index < 10) {
        int base = alt ? 104 : ctrl ? 94 : shift ? 84 : 59;
        return Put(0, uint8_t(base + index));
    }
    int f11 = alt ? 139 : ctrl ? 137 : shift ? 135 : 133;
    return Put(0, uint8_t(f11 + (index - 10)));
}

} // namespace

uint8_t PcScanCode(SDL_Scancode scancode) {
    return ScanCodeOf(scancode);
}

WindowKey TranslateKeyPress(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod) {
    // Right Alt is AltGr on many layouts and types characters of its own: only the left Alt key
    // makes Alt combinations.
    bool alt = (mod & KMOD_LALT) != 0;
    bool ctrl = (mod & KMOD_CTRL) != 0;
    bool shift = (mod & KMOD_SHIFT) != 0;
    bool numLock = (mod & KMOD_NUM) != 0;
    uint8_t scan = ScanCodeOf(scancode);

    if (scancode == SDL_SCANCODE_PAUSE || sym == SDLK_PAUSE)
        return Only(ctrl ? WindowKeyAction::Break : WindowKeyAction::Drop);
    if (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) {
        if (alt) return Only(WindowKeyAction::FullScreen);
        return Put(ctrl ? 10 : 13, 0x1C);
    }
    if (scancode == SDL_SCANCODE_F12 && !alt && !ctrl && !shift)
        return Only(WindowKeyAction::Screenshot);
    if (scancode == SDL_SCANCODE_F11 && ctrl && !alt)
        return Only(WindowKeyAction::ToggleScrollLock);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        return FunctionKey(scancode - SDL_SCANCODE_F1, shift, ctrl, alt);
    // FIDELITY 23: F11 and F12 arrive as extended keys 133 and 134 (and their Shift, Ctrl and
    // Alt forms), which the BIOS key read of the programs dropped.
    if (scancode == SDL_SCANCODE_F11 || scancode == SDL_SCANCODE_F12)
        return FunctionKey(scancode == SDL_SCANCODE_F11 ? 10 : 11, shift, ctrl, alt);

    for (const NavigationKey& key : kNavigation) {
        bool keypad = scancode == key.keypad;
        if (scancode != key.grey && !keypad) continue;
        // With Num Lock on the keypad types digits and a point through the text input.
        if (keypad && numLock && !shift) return Only(WindowKeyAction::None);
        if (alt) return Only(WindowKeyAction::Drop);
        if (ctrl) return key.withCtrl ? Put(0, key.withCtrl) : Only(WindowKeyAction::Drop);
        return Put(0, key.plain);
    }

    switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
        return alt ? Only(WindowKeyAction::Drop) : Put(27, 0x01);
    case SDL_SCANCODE_BACKSPACE:
        if (alt) return Only(WindowKeyAction::Drop);
        return Put(ctrl ? 127 : 8, 0x0E);
    case SDL_SCANCODE_TAB:
        if (alt || ctrl) return Only(WindowKeyAction::Drop);
        return shift ? Put(0, 0x0F) : Put(9, 0x0F);
    case SDL_SCANCODE_SPACE:
        // With Ctrl or Alt the space bar still gives a space, as the PC's did.
        if (ctrl || alt) return Put(32, 0x39);
        break;
    default:
        break;
    }

    // Letters by the layout's letter, so Ctrl+A is 1 wherever the A key is.
    bool letter = sym >= SDLK_a && sym <= SDLK_z;
    if (alt && !ctrl) {
        if (letter) return Put(0, scan);
        if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
            return Put(0, uint8_t(120 + (scancode - SDL_SCANCODE_1)));
        if (scancode == SDL_SCANCODE_MINUS) return Put(0, 130);
        if (scancode == SDL_SCANCODE_EQUALS) return Put(0, 131);
        return Only(WindowKeyAction::Drop);
    }
    if (ctrl && !alt) {
        if (letter) return Put(uint8_t(sym - SDLK_a + 1), scan);
        return Only(WindowKeyAction::Drop);
    }
    return Only(WindowKeyAction::None);
}

bool TextCharacter(const char* utf8, int* length, uint8_t* character) {
    auto lead = uint8_t(utf8[0]);
    int bytes = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (int i = 1; i < bytes; ++i)
        if (utf8[i] == 0) bytes = i; // a cut sequence: stop at the terminator
    *length = bytes;
    if (bytes == 1 && lead >= 32 && lead <= 126) {
        *character = lead;
        return true;
    }
    return false;
}
