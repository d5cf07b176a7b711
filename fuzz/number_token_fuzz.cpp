// Fuzz target: the number token rules and ReadConsoleNumber. The first byte picks the part:
// ConvertNumberToken on the raw bytes, checked against a plain model of the rules; or the bytes
// typed as console lines (printable characters and Enter) and read by ReadConsoleNumber, which
// must give the model's value of the first line's token, say it is invalid (with its first 32
// characters) exactly when the model does, or find none when that line holds only blanks.
#include <string>

#include "editor/filecmds.h"
#include "facelib/display.h"
#include "fuzz/fuzz_support.h"
#include "platform/testing.h"

namespace {

// The rules: an optional sign; "$" and hexadecimal digits (32 bits, two's complement) or
// decimal digits (magnitude at most 2,147,483,647); only the first 32 characters count.
bool ModelConvert(const char* token, int length, int32_t* value) {
    if (length > 32) length = 32;
    int at = 0;
    bool negative = false;
    if (at < length && (token[at] == '+' || token[at] == '-')) negative = token[at++] == '-';
    bool hex = at < length && token[at] == '$';
    if (hex) ++at;
    if (at == length) return false;
    uint64_t magnitude = 0;
    for (; at < length; ++at) {
        char c = token[at];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        if (magnitude > (hex ? 0xFFFFFFFFull : 2147483647ull)) return false;
    }
    uint32_t bits = uint32_t(magnitude);
    if (negative) bits = 0u - bits;
    *value = int32_t(bits);
    return true;
}

void CheckToken(const uint8_t* data, size_t size) {
    std::string token(reinterpret_cast<const char*>(data), size);
    int32_t value = 0x5A5A5A5A, expected = 0;
    bool valid = ConvertNumberToken(token.data(), int(token.size()), &value);
    bool expectedValid = ModelConvert(token.data(), int(token.size()), &expected);
    FUZZ_CHECK(valid == expectedValid);
    if (valid) FUZZ_CHECK(value == expected);
}

void CheckTypedNumber(const uint8_t* data, size_t size) {
    // Keys: printable characters as they are; everything below 32 is Enter. The model's lines
    // hold what the console keeps of each (at most 126 characters).
    std::string script, lines, line;
    for (size_t i = 0; i < size; i++) {
        uint8_t c = data[i] >= 32 && data[i] <= 126 ? data[i] : 13;
        if (c == 13) {
            script += "key Enter\n";
            lines += line + "\n";
            line.clear();
        } else {
            script += "key " + std::to_string(c) + "\n";
            if (line.size() < 126) line += char(c);
        }
    }
    script += "key Enter\n";
    lines += line + "\n";
    // The first token of the first line: skip blanks, then the run up to the next blank; a
    // first line of blanks alone holds none (Enter alone cancels).
    std::string first = lines.substr(0, lines.find('\n'));
    size_t start = first.find_first_not_of(' ');
    bool haveToken = start != std::string::npos;
    std::string token;
    if (haveToken) token = first.substr(start, first.find(' ', start) - start);

    FuzzFreshPc(1);
    FUZZ_CHECK(UseScriptText(script.c_str()));
    FaceGraphicsStartup(); // the echo goes onto the graphics screen
    int32_t value = 0;
    char read[33];
    NumberRead result = NumberRead::Invalid;
    int exitCode = ExitCodeOf([&] { result = ReadConsoleNumber(&value, read); });
    FUZZ_CHECK(exitCode == -1);
    if (!haveToken) {
        FUZZ_CHECK(result == NumberRead::None);
        return;
    }
    int32_t expected = 0;
    bool valid = ModelConvert(token.data(), int(token.size()), &expected);
    FUZZ_CHECK(result == (valid ? NumberRead::Value : NumberRead::Invalid));
    if (valid) FUZZ_CHECK(value == expected);
    if (!valid) FUZZ_CHECK(std::string(read) == token.substr(0, 32));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 600) return 0;
    if (data[0] & 1) {
        CheckTypedNumber(data + 1, size - 1);
    } else {
        CheckToken(data + 1, size - 1);
    }
    return 0;
}
