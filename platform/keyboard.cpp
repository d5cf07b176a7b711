// Keyboard: the BIOS keyboard buffer, the keyboard flag byte and the PC's scan codes.
#include "platform/keyboard.h"

#include <csignal>
#include <initializer_list>

#include "platform/model.h"
#include "platform/scan_codes.h"

namespace {

// The BIOS ring buffer has 16 slots and keeps one free, so it holds 15 keys.
constexpr int kBufferSlots = 16;
uint16_t Buffer[kBufferSlots];
int Head; // the next key to take
int Tail; // where the next key goes
uint8_t Flags;
bool BreakPending;
volatile std::sig_atomic_t InterruptSignalled;

void InterruptHandler(int) {
    InterruptSignalled = 1;
}

} // namespace

bool KeyboardPut(uint8_t character, uint8_t scanCode) {
    int next = (Tail + 1) % kBufferSlots;
    if (next == Head) return false;
    Buffer[Tail] = uint16_t(scanCode << 8 | character);
    Tail = next;
    return true;
}

void KeyboardSetLocks(bool capsLock, bool scrollLock) {
    Flags = uint8_t((Flags & ~(kFlagCapsLock | kFlagScrollLock)) | (capsLock ? kFlagCapsLock : 0) |
                    (scrollLock ? kFlagScrollLock : 0));
}

uint8_t KeyboardApplyCapsLock(uint8_t character) {
    if (!(Flags & kFlagCapsLock)) return character;
    if (character >= 'a' && character <= 'z') return uint8_t(character - 'a' + 'A');
    if (character >= 'A' && character <= 'Z') return uint8_t(character - 'A' + 'a');
    return character;
}

uint8_t ScanCodeForCharacter(uint8_t character) {
    if (character >= 32 && character <= 126) return kPrintableScanCodes[character - 32];
    if (character >= 1 && character <= 26) {
        switch (character) {
        case 8:
            return kScanBackspace;
        case 9:
            return kScanTab;
        case 13:
            return kScanEnter;
        default:
            return kPrintableScanCodes['a' + character - 1 - 32]; // Ctrl+letter
        }
    }
    if (character == 27) return kScanEsc;
    return 0;
}

void KeyboardClear() {
    Head = Tail = 0;
}

bool KeyboardEmpty() {
    return Head == Tail;
}

void RaiseCtrlBreak() {
    BreakPending = true;
    KeyboardPut(0, 0);
}

bool CtrlBreakPending() {
    return BreakPending;
}

void ClearCtrlBreak() {
    BreakPending = false;
}

void CatchInterruptSignal() {
    struct sigaction action = {};
    action.sa_handler = InterruptHandler;
    sigemptyset(&action.sa_mask);
    // FIDELITY 33: SIGTERM and SIGHUP (a closed terminal, a stop request) end the program as
    // Ctrl-Break does, so that it ends at its next console call with its temporaries removed.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void TakeInterruptSignal() {
    if (InterruptSignalled) {
        InterruptSignalled = 0;
        RaiseCtrlBreak();
    }
}

bool HostTakeBreakSignal() {
    TakeInterruptSignal();
    return CtrlBreakPending();
}

uint16_t BiosReadKey() {
    while (KeyboardEmpty()) HostGiveTurn(HostTurn::KeyWait);
    uint16_t key = Buffer[Head];
    Head = (Head + 1) % kBufferSlots;
    return key;
}

bool BiosKeyWaiting() {
    HostGiveTurn(HostTurn::KeyTest);
    return !KeyboardEmpty();
}

uint8_t BiosKeyboardFlags() {
    return Flags;
}

namespace {

// The keyboard's own lock states as a host last reported them.
bool HostLocksKnown;
bool HostCaps, HostScroll;

} // namespace

void KeyboardForgetHostLocks() {
    HostLocksKnown = false;
}

bool KeyboardFollowHostLocks(bool capsLock, bool scrollLock) {
    if (HostLocksKnown && capsLock == HostCaps && scrollLock == HostScroll) return false;
    uint8_t flags = BiosKeyboardFlags();
    bool modelCaps = flags & kFlagCapsLock;
    bool modelScroll = flags & kFlagScrollLock;
    if (!HostLocksKnown || capsLock != HostCaps) modelCaps = capsLock;
    if (!HostLocksKnown || scrollLock != HostScroll) modelScroll = scrollLock;
    HostCaps = capsLock;
    HostScroll = scrollLock;
    HostLocksKnown = true;
    KeyboardSetLocks(modelCaps, modelScroll);
    return true;
}
