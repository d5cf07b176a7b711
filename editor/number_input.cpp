// Number input: the console's integer read as the width and height commands use it, and the
// conversion of a typed token into a signed 32-bit number.
#include <cstdint>

#include "editor/filecmds.h"
#include "platform/console.h"

namespace {

constexpr int kTokenLength = 32; // only the first 32 characters of a token count

int DigitValue(char character, int base) {
    int value = -1;
    if (character >= '0' && character <= '9')
        value = character - '0';
    else if (base == 16 && character >= 'A' && character <= 'F')
        value = character - 'A' + 10;
    else if (base == 16 && character >= 'a' && character <= 'f')
        value = character - 'a' + 10;
    return value < base ? value : -1;
}

} // namespace

bool ConvertNumberToken(const char* token, int length, int32_t* value) {
    if (length > kTokenLength) length = kTokenLength;
    int i = 0;
    bool negative = false;
    if (i < length && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        i++;
    }
    int base = 10;
    if (i < length && token[i] == '$') {
        base = 16;
        i++;
    }
    if (i == length) return false; // a sign or a dollar sign with no digit after it
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : 2147483647ull;
    uint64_t magnitude = 0;
    for (; i < length; i++) {
        int digit = DigitValue(token[i], base);
        if (digit < 0) return false;
        magnitude = magnitude * uint64_t(base) + uint64_t(digit);
        if (magnitude > limit) return false;
    }
    // A hexadecimal value is a 32-bit two's-complement pattern: $FFFFFFFF is -1.
    uint32_t bits = uint32_t(magnitude);
    if (negative) bits = 0u - bits;
    *value = int32_t(bits);
    return true;
}

NumberRead ReadConsoleNumber(int32_t* value, char* token) {
    // Blanks come before the token. FIDELITY 52: the line's end ends the read, so that Enter on
    // an empty line cancels (DOS read line after line until one held a token, scrolling the
    // screen up with every Enter on the bottom row).
    token[0] = 0;
    while (ConsolePeekChar() <= ' ') {
        if (ConsolePeekChar() == '\r') return NumberRead::None;
        ConsoleTakeChar();
    }
    int length = 0;
    while (ConsolePeekChar() > ' ') {
        if (length < kTokenLength) token[length++] = char(ConsolePeekChar());
        ConsoleTakeChar();
    }
    token[length] = 0;
    return ConvertNumberToken(token, length, value) ? NumberRead::Value : NumberRead::Invalid;
}
