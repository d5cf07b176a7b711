// Web host's events: the page's queue into the keyboard buffer, the lock states and the mouse
// (web_host.h).
#include "hosts/common/host_overlay.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_page.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/scan_codes.h"

namespace {

// A character typed as text, as the key event of the key that types it. FIDELITY 62: the page's
// on-screen keys, its line field and a tap in the show type characters as they stand.
int CharacterKey(int event) {
    uint8_t character = uint8_t(event);
    return WebEventKey << 24 | character << 8 | ScanCodeForCharacter(character);
}

// The page's key as the help and question policy sees it: F1 (character 0, scan code F1) is
// the help key. True when the policy took it.
bool OverlayTook(int event) {
    OverlayKey key = {};
    key.character = uint8_t(event >> 8);
    key.helpKey = (event & 0xFFFF) == kScanF1;
    return OverlayTakesKey(key);
}

void TakeMouseEvent(int event) {
    switch (event >> 24) {
    case WebEventMouseMove:
        MouseMoveTo((event >> 12) & 0xFFF, event & 0xFFF);
        break;
    case WebEventMouseDown:
        if (!OverlayTakesClick()) MouseButtonDown(event & 1 ? MouseRight : MouseLeft);
        break;
    case WebEventMouseUp:
        MouseButtonUp(event & 1 ? MouseRight : MouseLeft);
        break;
    case WebEventWheel:
        if (!OverlayText()) MouseWheel((event & 0xFFFF) - 32768);
        break;
    case WebEventSidewaysWheel:
        if (!OverlayText()) MouseSidewaysWheel((event & 0xFFFF) - 32768);
        break;
    default:
        break;
    }
}

} // namespace

void TakeEvents() {
    for (int event = WebNextEvent(); event != WebEventNone; event = WebNextEvent()) {
        switch (event >> 24) {
        case WebEventCharacter:
            event = CharacterKey(event);
            [[fallthrough]];
        case WebEventKey:
            if (OverlayTook(event)) break;
            // FIDELITY 43: a key the full BIOS buffer has no room for waits in the page's queue
            // (the PC dropped it): a page that was busy for a moment loses no typed key.
            if (!KeyboardPut(uint8_t(event >> 8), uint8_t(event))) {
                WebPutBackEvent(event);
                UpdateStatus();
                return;
            }
            break;
        case WebEventLocks:
        case WebEventToggleScroll:
        case WebEventToggleCaps:
            // The lock states in force when a key is handled are those of the moment it was
            // typed: a change waits until the keys typed before it have been read.
            if (!KeyboardEmpty()) {
                WebPutBackEvent(event);
                UpdateStatus();
                return;
            }
            // FIDELITY 61: the page counts the keyboard's locks as off until a key shows them,
            // so a lock set by its button before any key stays set.
            if (event >> 24 == WebEventLocks) {
                KeyboardFollowHostLocks(event & 1, event & 2);
            } else {
                uint8_t flags = BiosKeyboardFlags();
                bool caps = flags & kFlagCapsLock, scroll = flags & kFlagScrollLock;
                if (event >> 24 == WebEventToggleCaps)
                    caps = !caps;
                else
                    scroll = !scroll;
                KeyboardSetLocks(caps, scroll);
            }
            break;
        case WebEventBreak: {
            OverlayKey key = {};
            key.ctrlBreak = true; // Ctrl-Break hides the help and breaks as ever
            OverlayTakesKey(key);
            RaiseCtrlBreak();
            break;
        }
        default:
            TakeMouseEvent(event);
            break;
        }
    }
    UpdateStatus();
    FollowInput();
}
