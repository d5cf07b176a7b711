// Window keys: SDL key presses and text input as PC keys.
#include "hosts/window/window_keys.h"

#include "platform/host.h"
#include "platform/scan_codes.h"

namespace {

// PC set-1 scan codes by SDL scan code (the key's position on a US keyboard). The keys that
// type a character there have the scan code of that character (ScanCodeForCharacter).
uint8_t ScanCodeOf(SDL_Scancode scancode) {
    // SDL_SCANCODE_1 .. SDL_SCANCODE_SLASH, in SDL's order: the characters of those keys.
    static const char kMain[] = "1234567890\r\x1b\b\t -=[]\\\\;'`,./";
    // SDL_SCANCODE_KP_DIVIDE .. SDL_SCANCODE_NONUSBACKSLASH: / * - + Enter, 1 to 9, 0, the
    // point, and the key left of Z.
    static const uint8_t kKeypad[17] = {
        ScanCodeForCharacter('/'),
        kScanKeypadStar,
        kScanKeypadMinus,
        kScanKeypadPlus,
        kScanEnter,
        kScanEnd,
        kScanDown,
        kScanPageDown,
        kScanLeft,
        kScanKeypad5,
        kScanRight,
        kScanHome,
        kScanUp,
        kScanPageUp,
        kScanInsert,
        kScanDelete,
        kScanBackslashLeft,
    };
    static_assert(sizeof kMain - 1 == SDL_SCANCODE_SLASH - SDL_SCANCODE_1 + 1);
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return ScanCodeForCharacter(uint8_t('a' + (scancode - SDL_SCANCODE_A)));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_SLASH)
        return ScanCodeForCharacter(uint8_t(kMain[scancode - SDL_SCANCODE_1]));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        return uint8_t(kScanF1 + (scancode - SDL_SCANCODE_F1));
    if (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_NONUSBACKSLASH)
        return kKeypad[scancode - SDL_SCANCODE_KP_DIVIDE];
    switch (scancode) {
    case SDL_SCANCODE_CAPSLOCK:
        return kScanCapsLock;
    case SDL_SCANCODE_F11:
        return kScanF11Key;
    case SDL_SCANCODE_F12:
        return kScanF12Key;
    case SDL_SCANCODE_SCROLLLOCK:
        return kScanScrollLock;
    case SDL_SCANCODE_INSERT:
        return kScanInsert;
    case SDL_SCANCODE_HOME:
        return kScanHome;
    case SDL_SCANCODE_PAGEUP:
        return kScanPageUp;
    case SDL_SCANCODE_DELETE:
        return kScanDelete;
    case SDL_SCANCODE_END:
        return kScanEnd;
    case SDL_SCANCODE_PAGEDOWN:
        return kScanPageDown;
    case SDL_SCANCODE_RIGHT:
        return kScanRight;
    case SDL_SCANCODE_LEFT:
        return kScanLeft;
    case SDL_SCANCODE_DOWN:
        return kScanDown;
    case SDL_SCANCODE_UP:
        return kScanUp;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return kScanNumLock;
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
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, kScanUp, 0},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, kScanDown, 0},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, kScanLeft, kScanCtrlLeft},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, kScanRight, kScanCtrlRight},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, kScanHome, kScanCtrlHome},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, kScanEnd, kScanCtrlEnd},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, kScanPageUp, kScanCtrlPageUp},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, kScanPageDown, kScanCtrlPageDown},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, kScanInsert, 0},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, kScanDelete, 0},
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
        int base = alt ? kScanAltF1 : ctrl ? kScanCtrlF1 : shift ? kScanShiftF1 : kScanF1;
        return Put(0, uint8_t(base + index));
    }
    int f11 = alt ? kScanAltF11 : ctrl ? kScanCtrlF11 : shift ? kScanShiftF11 : kScanF11;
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
        return Put(ctrl ? 10 : 13, kScanEnter);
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
        return alt ? Only(WindowKeyAction::Drop) : Put(27, kScanEsc);
    case SDL_SCANCODE_BACKSPACE:
        if (alt) return Only(WindowKeyAction::Drop);
        return Put(ctrl ? 127 : 8, kScanBackspace);
    case SDL_SCANCODE_TAB:
        if (alt || ctrl) return Only(WindowKeyAction::Drop);
        return shift ? Put(0, kScanTab) : Put(9, kScanTab);
    case SDL_SCANCODE_SPACE:
        // With Ctrl or Alt the space bar still gives a space, as the PC's did.
        if (ctrl || alt) return Put(32, kScanSpace);
        break;
    default:
        break;
    }

    // Letters by the layout's letter, so Ctrl+A is 1 wherever the A key is.
    bool letter = sym >= SDLK_a && sym <= SDLK_z;
    if (alt && !ctrl) {
        if (letter) return Put(0, scan);
        if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
            return Put(0, uint8_t(kScanAlt1 + (scancode - SDL_SCANCODE_1)));
        if (scancode == SDL_SCANCODE_MINUS) return Put(0, kScanAltMinus);
        if (scancode == SDL_SCANCODE_EQUALS) return Put(0, kScanAltEquals);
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
