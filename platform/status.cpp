// Status text: what the program wants its host to show beside the picture (a window's title, a
// page's status line), one text for each state of the Caps Lock and Scroll Lock flags, so that
// the status follows a lock the user toggles while the program waits for a key; the program's
// help text, which a host shows over the picture when asked; the question it asks before its
// quit key; and what it asks for with the typed line it reads next.
#include <cstdio>

#include "platform/keyboard.h"
#include "platform/model.h"
#include "platform/platform.h"

namespace {

// Indexed by (Caps Lock on) * 2 + (Scroll Lock on).
char Texts[4][160];
bool HaveStatus;
char Help[2048];
bool HaveHelp;
char LineAsk[64];
bool HaveLineAsk;
bool LineAskNumber;
char Question[1024];
bool HaveQuestion;
uint8_t QuestionKey;

} // namespace

void PlatformSetStatus(const char* text) {
    PlatformSetLockStatus(text, text, text, text);
}

void PlatformSetLockStatus(const char* plain, const char* scrollLock, const char* capsLock,
                           const char* bothLocks) {
    const char* texts[4] = {plain, scrollLock, capsLock, bothLocks};
    HaveStatus = false;
    for (int i = 0; i < 4; ++i) {
        std::snprintf(Texts[i], sizeof Texts[i], "%s", texts[i] ? texts[i] : "");
        if (texts[i]) HaveStatus = true;
    }
}

const char* PlatformStatusText() {
    if (!HaveStatus) return nullptr;
    uint8_t flags = BiosKeyboardFlags();
    return Texts[((flags & kFlagCapsLock) ? 2 : 0) + ((flags & kFlagScrollLock) ? 1 : 0)];
}

void PlatformSetHelp(const char* text) {
    HaveHelp = text != nullptr;
    std::snprintf(Help, sizeof Help, "%s", text ? text : "");
}

const char* PlatformHelpText() {
    return HaveHelp ? Help : nullptr;
}

void PlatformSetQuestion(uint8_t key, const char* text) {
    HaveQuestion = text != nullptr;
    QuestionKey = key;
    std::snprintf(Question, sizeof Question, "%s", text ? text : "");
}

const char* PlatformQuestionText(uint8_t* key) {
    *key = QuestionKey;
    return HaveQuestion ? Question : nullptr;
}

void PlatformStatusLine(char* line, int size) {
    const char* name = Options.programName ? Options.programName : "program";
    const char* status = PlatformStatusText();
    uint8_t flags = BiosKeyboardFlags();
    if (status)
        // The program's own status (a mode it is in) replaces the lock names.
        std::snprintf(line, size_t(size), "%s%s%s", name, *status ? " - " : "", status);
    else
        std::snprintf(line, size_t(size), "%s%s%s", name,
                      (flags & kFlagCapsLock) ? " - Caps Lock" : "",
                      (flags & kFlagScrollLock) ? " - Scroll Lock" : "");
}

void PlatformAskLine(const char* label, bool number) {
    HaveLineAsk = true;
    LineAskNumber = number;
    std::snprintf(LineAsk, sizeof LineAsk, "%s", label ? label : "");
}

void PlatformForgetLineAsk() {
    HaveLineAsk = false;
}

const char* PlatformLineAsk(bool* number) {
    if (number) *number = HaveLineAsk && LineAskNumber;
    return HaveLineAsk ? LineAsk : nullptr;
}
