// PC scan codes: the numbers of the PC keyboard's keys as the BIOS keyboard buffer holds them in
// a key's high byte, for the programs (what a key read gives), the key script (what its key
// names type) and the hosts (what a key of theirs becomes); the web page's keys.js has them from
// a script made from this header at build time. ScanCodeForCharacter (host.h) reads the
// printable characters' table.
//
// State: none; constants only.
#pragma once

#include <cstdint>

// The keys' own codes (set 1), which the BIOS also delivers with character 0 for the grey
// navigation keys and F1 to F10.
constexpr uint8_t kScanEsc = 0x01;
constexpr uint8_t kScanBackspace = 0x0E;
constexpr uint8_t kScanTab = 0x0F;
constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kScanKeypadStar = 0x37;
constexpr uint8_t kScanSpace = 0x39;
constexpr uint8_t kScanCapsLock = 0x3A;
constexpr uint8_t kScanF1 = 0x3B; // F1 to F10: 0x3B to 0x44
constexpr uint8_t kScanNumLock = 0x45;
constexpr uint8_t kScanScrollLock = 0x46;
constexpr uint8_t kScanHome = 0x47;
constexpr uint8_t kScanUp = 0x48;
constexpr uint8_t kScanPageUp = 0x49;
constexpr uint8_t kScanKeypadMinus = 0x4A;
constexpr uint8_t kScanLeft = 0x4B;
constexpr uint8_t kScanKeypad5 = 0x4C;
constexpr uint8_t kScanRight = 0x4D;
constexpr uint8_t kScanKeypadPlus = 0x4E;
constexpr uint8_t kScanEnd = 0x4F;
constexpr uint8_t kScanDown = 0x50;
constexpr uint8_t kScanPageDown = 0x51;
constexpr uint8_t kScanInsert = 0x52;
constexpr uint8_t kScanDelete = 0x53;
constexpr uint8_t kScanBackslashLeft = 0x56; // the key left of Z on keyboards with 102 keys
constexpr uint8_t kScanF11Key = 0x57;        // the F11 and F12 keys' own codes; see kScanF11
constexpr uint8_t kScanF12Key = 0x58;

// Set 1 scan codes of the printable ASCII characters 32..126 (the key that types them).
inline constexpr uint8_t kPrintableScanCodes[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,
};

// The extended keys the BIOS delivers with character 0 for keys with Shift, Ctrl or Alt, and
// for F11 and F12.
constexpr uint8_t kScanShiftF1 = 84; // to Shift+F10: 93
constexpr uint8_t kScanCtrlF1 = 94;  // to Ctrl+F10: 103
constexpr uint8_t kScanAltF1 = 104;  // to Alt+F10: 113
constexpr uint8_t kScanCtrlLeft = 115;
constexpr uint8_t kScanCtrlRight = 116;
constexpr uint8_t kScanCtrlEnd = 117;
constexpr uint8_t kScanCtrlPageDown = 118;
constexpr uint8_t kScanCtrlHome = 119;
constexpr uint8_t kScanAlt1 = 120; // Alt+1 to Alt+0: 120 to 129
constexpr uint8_t kScanAltMinus = 130;
constexpr uint8_t kScanAltEquals = 131;
constexpr uint8_t kScanCtrlPageUp = 132;
constexpr uint8_t kScanF11 = 133; // F12: 134
constexpr uint8_t kScanShiftF11 = 135;
constexpr uint8_t kScanCtrlF11 = 137;
constexpr uint8_t kScanAltF11 = 139;
