// Fuzz target: the key script parser. The input is script text: it must be accepted or refused
// the same way every time, and an accepted script is then played through the key test and key
// read until it is used up, which must end the program with exit code 1 (255 after a break).
// For scripts made only of type lines, blank lines and comments, the keys read must be exactly
// the typed text, and the script must be refused exactly when a type line is empty or holds a
// character that is not printable ASCII. Scripts that would write files (dump, screenshot) are
// parsed but not played.
#include <algorithm>
#include <cctype>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/console.h"
#include "platform/testing.h"

namespace {

// Whether every line is blank, a comment or "type TEXT"; if so, the typed text and whether
// every TEXT is non-empty printable ASCII.
bool OnlyTypeLines(const std::string& text, std::string* typed, bool* valid) {
    *valid = true;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line.compare(0, 5, "type ") != 0) return false;
        std::string rest = line.substr(5);
        if (rest.empty()) *valid = false;
        for (char c : rest)
            if (c < 32 || c > 126) *valid = false;
        *typed += rest;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    FuzzWorkFolder();
    FuzzFreshPc(1);
    bool accepted = UseScriptText(text.c_str());
    FUZZ_CHECK(UseScriptText(text.c_str()) == accepted);

    std::string typed;
    bool valid = false;
    bool simple = text.find('\r') == std::string::npos && text.find('\t') == std::string::npos &&
                  OnlyTypeLines(text, &typed, &valid);
    if (simple) FUZZ_CHECK(accepted == valid);
    if (!accepted) return 0;

    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.find("dump") != std::string::npos || lower.find("screenshot") != std::string::npos)
        return 0;

    std::string keys;
    int exitCode = -1;
    try {
        for (int turn = 0; turn < 20000; turn++) {
            if (KeyPressed()) keys += char(ReadKey());
        }
    } catch (const ProgramEnded& ended) {
        exitCode = ended.exitCode;
    }
    FUZZ_CHECK(exitCode == -1 || exitCode == 1 || exitCode == 255);
    if (simple && exitCode != -1) {
        FUZZ_CHECK(exitCode == 1);
        FUZZ_CHECK(keys == typed);
    }
    return 0;
}
