// Fuzz target: the console's line input. The input bytes are keys (byte 0 picks an extended
// key); the lines read by ConsoleReadLine must be exactly those of a plain model of the editing
// keys: characters from 32 on stored up to 126, Backspace and Ctrl-S erase one, Esc and Ctrl-A
// erase all, Ctrl-D brings back one character and Ctrl-F the rest of the previous line, Enter
// ends the line, everything else is ignored. The echo must stay on the screen's text rows and
// the rows above the first line's row must not change.
#include <cstring>
#include <string>
#include <vector>

#include "facelib/display.h"
#include "fuzz/fuzz_support.h"
#include "platform/console.h"
#include "platform/testing.h"
#include "platform/video.h"

namespace {

std::vector<std::string> ModelLines(const std::vector<int>& keys) {
    std::vector<std::string> lines;
    std::string line, previous;
    for (int key : keys) {
        if (key < 0) continue; // an extended key
        switch (key) {
        case 8:
        case 19:
            if (!line.empty()) line.pop_back();
            break;
        case 27:
        case 1:
            line.clear();
            break;
        case 4:
            if (line.size() < previous.size()) line += previous[line.size()];
            break;
        case 6:
            if (line.size() < previous.size()) line += previous.substr(line.size());
            break;
        case 13:
            lines.push_back(line);
            previous = line;
            line.clear();
            break;
        default:
            if (key >= 32 && line.size() < 126) line += char(key);
        }
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 2000) return 0;
    std::string script;
    std::vector<int> keys;
    for (size_t at = 0; at < size;) {
        size_t used = FuzzKeyLine(data + at, size - at, &script);
        keys.push_back(data[at] == 0 ? -1 : data[at]);
        at += used;
    }
    std::vector<std::string> expected = ModelLines(keys);

    FuzzWorkFolder();
    FuzzFreshPc(1);
    FUZZ_CHECK(UseScriptText(script.c_str()));
    FaceGraphicsStartup();
    GotoXY(1, 20);
    uint8_t before[kScreenBytes];
    std::memcpy(before, VideoMemory, kScreenBytes);
    std::vector<std::string> lines;
    int exitCode = -1;
    try {
        for (;;) {
            char text[256];
            std::memset(text, 0x55, sizeof text);
            int length = ConsoleReadLine(text, sizeof text);
            FUZZ_CHECK(length >= 0 && length <= 126 && text[length] == 0);
            lines.emplace_back(text, length);
            FUZZ_CHECK(WhereX() >= 1 && WhereX() <= 80 && WhereY() >= 1 && WhereY() <= 25);
        }
    } catch (const ProgramEnded& ended) {
        exitCode = ended.exitCode;
    }
    FUZZ_CHECK(exitCode == 1); // the keys run out
    FUZZ_CHECK(lines == expected);
    // Lines 20 to 25 may scroll the screen, and then everything moves: only an echo that never
    // scrolled must leave rows 1 to 19 as they were.
    if (expected.size() <= 5 && keys.size() <= 40)
        FUZZ_CHECK(std::memcmp(before, VideoMemory, 19 * 8 * kScreenWidth) == 0);
    return 0;
}
