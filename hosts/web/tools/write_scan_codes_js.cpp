// Build-time tool: writes the PC's scan codes (platform/scan_codes.h) as the web page's
// scan_codes.js, so that the page's key translation (keys.js) types the codes the model and the
// window type: FacesScan holds each named code under its name here (kScanEsc, ...), and byCode
// the code of each key by its KeyboardEvent.code.
//
// Usage: write_scan_codes_js OUTPUT.js
#include <cstdio>

#include "platform/scan_codes.h"

namespace {

// A row of either table below: name becomes a property key in the written JavaScript and code its
// value. Keys are written without quotes, so a name has to be a valid JavaScript identifier.
struct Named {
    const char* name;
    uint8_t code;
};

// The # operator takes the argument's spelling, so SCAN(kScanEsc) gives {"kScanEsc", kScanEsc} and
// the key the page uses can't drift from the constant's name.
#define SCAN(name)                                                                                 \
    { #name, name }
// Listed by hand: a scan code reaches the page under its own name only once it has a row here.
const Named kNamed[] = {
    SCAN(kScanEsc),          SCAN(kScanBackspace),   SCAN(kScanTab),       SCAN(kScanEnter),
    SCAN(kScanKeypadStar),   SCAN(kScanSpace),       SCAN(kScanCapsLock),  SCAN(kScanF1),
    SCAN(kScanNumLock),      SCAN(kScanScrollLock),  SCAN(kScanHome),      SCAN(kScanUp),
    SCAN(kScanPageUp),       SCAN(kScanKeypadMinus), SCAN(kScanLeft),      SCAN(kScanKeypad5),
    SCAN(kScanRight),        SCAN(kScanKeypadPlus),  SCAN(kScanEnd),       SCAN(kScanDown),
    SCAN(kScanPageDown),     SCAN(kScanInsert),      SCAN(kScanDelete),    SCAN(kScanBackslashLeft),
    SCAN(kScanF11Key),       SCAN(kScanF12Key),      SCAN(kScanShiftF1),   SCAN(kScanCtrlF1),
    SCAN(kScanAltF1),        SCAN(kScanCtrlLeft),    SCAN(kScanCtrlRight), SCAN(kScanCtrlEnd),
    SCAN(kScanCtrlPageDown), SCAN(kScanCtrlHome),    SCAN(kScanAlt1),      SCAN(kScanAltMinus),
    SCAN(kScanAltEquals),    SCAN(kScanCtrlPageUp),  SCAN(kScanF11),       SCAN(kScanShiftF11),
    SCAN(kScanCtrlF11),      SCAN(kScanAltF11),
};
#undef SCAN

// The scan code of the key that types c. The table starts at the space, character 32, and the
// index is not checked, so c must be a printable ASCII character: '-' is 45 and reads entry 13.
uint8_t Typing(char c) {
    return kPrintableScanCodes[c - 32];
}

// The keys by the browser's KeyboardEvent.code that are not a letter, a digit or F1 to F10.
const Named kByCode[] = {
    {"Escape", kScanEsc},
    {"Minus", Typing('-')},
    {"Equal", Typing('=')},
    {"Backspace", kScanBackspace},
    {"Tab", kScanTab},
    {"BracketLeft", Typing('[')},
    {"BracketRight", Typing(']')},
    {"Enter", kScanEnter},
    {"Semicolon", Typing(';')},
    {"Quote", Typing('\'')},
    {"Backquote", Typing('`')},
    {"Backslash", Typing('\\')},
    {"Comma", Typing(',')},
    {"Period", Typing('.')},
    {"Slash", Typing('/')},
    {"NumpadMultiply", kScanKeypadStar},
    {"Space", kScanSpace},
    {"CapsLock", kScanCapsLock},
    {"NumLock", kScanNumLock},
    {"ScrollLock", kScanScrollLock},
    {"Numpad7", kScanHome},
    {"Numpad8", kScanUp},
    {"Numpad9", kScanPageUp},
    {"NumpadSubtract", kScanKeypadMinus},
    {"Numpad4", kScanLeft},
    {"Numpad5", kScanKeypad5},
    {"Numpad6", kScanRight},
    {"NumpadAdd", kScanKeypadPlus},
    {"Numpad1", kScanEnd},
    {"Numpad2", kScanDown},
    {"Numpad3", kScanPageDown},
    {"Numpad0", kScanInsert},
    {"NumpadDecimal", kScanDelete},
    {"IntlBackslash", kScanBackslashLeft},
    {"F11", kScanF11Key},
    {"F12", kScanF12Key},
    {"NumpadEnter", kScanEnter},
    {"NumpadDivide", Typing('/')},
    {"Home", kScanHome},
    {"ArrowUp", kScanUp},
    {"PageUp", kScanPageUp},
    {"ArrowLeft", kScanLeft},
    {"ArrowRight", kScanRight},
    {"End", kScanEnd},
    {"ArrowDown", kScanDown},
    {"PageDown", kScanPageDown},
    {"Insert", kScanInsert},
    {"Delete", kScanDelete},
};

} // namespace

// Exits with 2 for a wrong argument count, 1 when the output can't be opened or closed, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_scan_codes_js OUTPUT.js\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "write_scan_codes_js: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fputs("// Made at build time from platform/scan_codes.h: the PC's scan codes by their\n"
               "// names there, and byCode, the scan code of each key by its KeyboardEvent.code.\n"
               "'use strict';\n\n"
               "const FacesScan = {\n",
               out);
    for (const Named& named : kNamed) std::fprintf(out, "  %s: %d,\n", named.name, named.code);
    std::fputs("  byCode: {\n", out);
    // Two keys may share a code, as Home and Numpad7 do, but a repeated name would let the later
    // property replace the earlier one in the page.
    for (const Named& key : kByCode) std::fprintf(out, "    %s: %d,\n", key.name, key.code);
    // The browser names letter keys in capitals, while the lookup uses the unshifted character:
    // for 'B' the line is KeyB with the code of 'b', entry 98 - 32 = 66.
    for (char c = 'A'; c <= 'Z'; ++c)
        std::fprintf(out, "    Key%c: %d,\n", c, Typing(char(c - 'A' + 'a')));
    for (char c = '0'; c <= '9'; ++c) std::fprintf(out, "    Digit%c: %d,\n", c, Typing(c));
    // Counts on the codes of F1 to F10 being consecutive: F10 gets kScanF1 + 9. F11 and F12 have
    // rows of their own in kByCode.
    for (int f = 1; f <= 10; ++f) std::fprintf(out, "    F%d: %d,\n", f, kScanF1 + f - 1);
    std::fputs("  },\n};\n", out);
    // Buffered output may reach the disk only at the close, so a failure there has to count as a
    // failed run.
    return std::fclose(out) == 0 ? 0 : 1;
}
