// The window's key presses as PC keys: character and scan code, and the window's own commands,
// in the cases the page's key translation is held to as well (tests/support/key_cases.txt).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "hosts/window/window_keys.h"
#include "platform/host.h"

namespace {

// A key's place by its KeyboardEvent.code name, as SDL numbers it, with the key code SDL gives
// a key that types no character.
struct Place {
    const char* code;
    SDL_Scancode scancode;
    SDL_Keycode sym;
};
const Place kPlaces[] = {
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE},
    {"Minus", SDL_SCANCODE_MINUS, SDLK_MINUS},
    {"Equal", SDL_SCANCODE_EQUALS, SDLK_EQUALS},
    {"ArrowUp", SDL_SCANCODE_UP, SDLK_UP},
    {"ArrowDown", SDL_SCANCODE_DOWN, SDLK_DOWN},
    {"ArrowLeft", SDL_SCANCODE_LEFT, SDLK_LEFT},
    {"ArrowRight", SDL_SCANCODE_RIGHT, SDLK_RIGHT},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME},
    {"End", SDL_SCANCODE_END, SDLK_END},
    {"PageUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP},
    {"PageDown", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN},
    {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE},
    {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD},
    {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE},
    {"ShiftLeft", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT},
    {"CapsLock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK},
};

bool FindPlace(const std::string& code, SDL_Scancode* scancode, SDL_Keycode* sym) {
    for (const Place& place : kPlaces)
        if (code == place.code) {
            *scancode = place.scancode;
            *sym = place.sym;
            return true;
        }
    auto numbered = [&](const char* prefix, int first, int count, SDL_Scancode base,
                        SDL_Keycode keyBase, int keyStep) {
        size_t n = std::strlen(prefix);
        if (code.compare(0, n, prefix) != 0 || code.size() == n) return false;
        std::string rest = code.substr(n);
        int index = rest.size() == 1 && std::isalpha(static_cast<unsigned char>(rest[0]))
                        ? rest[0] - 'A'
                        : std::atoi(rest.c_str()) - first;
        if (index < 0 || index >= count) return false;
        *scancode = SDL_Scancode(base + index);
        *sym = keyBase + keyStep * index;
        return true;
    };
    if (numbered("Key", 0, 26, SDL_SCANCODE_A, SDLK_a, 1)) return true;
    if (numbered("F", 1, 12, SDL_SCANCODE_F1, SDLK_F1, 1)) return true;
    // SDL counts the digits 1 to 9, then 0; KeyboardEvent names them by their digit.
    if (code.rfind("Digit", 0) == 0 && code.size() == 6 && std::isdigit(code[5])) {
        int digit = code[5] - '0';
        *scancode = SDL_Scancode(digit == 0 ? SDL_SCANCODE_0 : SDL_SCANCODE_1 + digit - 1);
        *sym = SDLK_0 + digit;
        return true;
    }
    if (code.rfind("Numpad", 0) == 0 && code.size() == 7 && std::isdigit(code[6])) {
        int digit = code[6] - '0';
        *scancode = SDL_Scancode(digit == 0 ? SDL_SCANCODE_KP_0 : SDL_SCANCODE_KP_1 + digit - 1);
        *sym = digit == 0 ? SDLK_KP_0 : SDLK_KP_1 + digit - 1;
        return true;
    }
    return false;
}

// What the program gets from a key press in the window: the press's translation, or, for a key
// the window leaves to its text input, the character typed as SDL_TEXTINPUT gives it (the
// window host's HandleText), in the words of the cases' file.
std::string WindowResult(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod,
                         const std::string& text) {
    auto put = [](int character, int scanCode) {
        char out[16];
        std::snprintf(out, sizeof out, "%d %d", character, scanCode);
        return std::string(out);
    };
    WindowKey key = TranslateKeyPress(scancode, sym, mod);
    switch (key.action) {
    case WindowKeyAction::Put:
        return put(key.character, key.scanCode);
    case WindowKeyAction::Drop:
        return "drop";
    case WindowKeyAction::Break:
        return "break";
    case WindowKeyAction::FullScreen:
        return "fullscreen";
    case WindowKeyAction::Screenshot:
        return "screenshot";
    case WindowKeyAction::ToggleScrollLock:
        return "toggleScroll";
    case WindowKeyAction::None:
        break;
    }
    // A key named by a word (Shift, CapsLock) types no text: it is not the program's key.
    bool typesText = text.size() == 1 || (!text.empty() && uint8_t(text[0]) >= 0x80);
    if (!typesText) return "none";
    int length = 0;
    uint8_t character = 0;
    if (!TextCharacter(text.c_str(), &length, &character)) return "drop";
    uint8_t physical = PcScanCode(scancode);
    return put(character, physical ? physical : ScanCodeForCharacter(character));
}

// UTF-8 of U+XXXX.
std::string Utf8(unsigned point) {
    std::string out;
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | (point >> 6));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xE0 | (point >> 12));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
    return out;
}

// The cases the page's tests read too: "code key modifiers -> character scanCode" or
// "-> action", then maybe "| page ..." for the page alone.
TEST(WindowKeys, KeyPressesGiveWhatTheSharedCasesSay) {
    std::ifstream file(std::string(SOURCE_DIR) + "/tests/support/key_cases.txt");
    ASSERT_TRUE(file);
    std::string line;
    int cases = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        SCOPED_TRACE(line);
        size_t arrow = line.find("->");
        ASSERT_NE(arrow, std::string::npos);
        std::istringstream press(line.substr(0, arrow));
        std::string code, key, word;
        press >> code >> key;
        uint16_t mod = 0;
        while (press >> word) {
            if (word == "ctrl") mod |= KMOD_LCTRL;
            if (word == "shift") mod |= KMOD_LSHIFT;
            if (word == "alt") mod |= KMOD_LALT;
            if (word == "altgraph") mod |= KMOD_RALT;
            if (word == "numlock") mod |= KMOD_NUM;
        }
        if (key.size() == 6 && key.compare(0, 2, "U+") == 0)
            key = Utf8(unsigned(std::stoul(key.substr(2), nullptr, 16)));
        // What follows a "|" is the page's alone.
        std::istringstream result(line.substr(arrow + 2, line.find('|') - (arrow + 2)));
        std::string first, second;
        result >> first >> second;
        std::string expected = second.empty() ? first
                                              : std::to_string(std::stoi(first, nullptr, 0)) + " " +
                                                    std::to_string(std::stoi(second, nullptr, 0));
        SDL_Scancode scancode;
        SDL_Keycode sym;
        ASSERT_TRUE(FindPlace(code, &scancode, &sym)) << "no SDL key for " << code;
        // A key that types a character has the layout's character as its key code.
        if (key.size() == 1) {
            unsigned char c = static_cast<unsigned char>(key[0]);
            sym = SDL_Keycode(std::tolower(c));
        }
        EXPECT_EQ(WindowResult(scancode, sym, mod, key), expected);
        ++cases;
    }
    EXPECT_GT(cases, 0);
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
