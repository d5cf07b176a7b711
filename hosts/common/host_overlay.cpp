// Host overlay: the help and question key policy shared by every host (host_overlay.h).
#include "hosts/common/host_overlay.h"

#include <cstdio>

#include "hosts/help/help_overlay.h"
#include "platform/host.h"

namespace {

char Text[2200];    // the program's help and the host's own keys, or its question
bool Shown;         // Text is over the picture
bool QuestionShown; // Text is the question before QuestionKey
uint8_t QuestionKey;

void Show(bool question) {
    Shown = true;
    QuestionShown = question;
}

} // namespace

bool OverlayTakesKey(const OverlayKey& key) {
    if (Shown) {
        if (key.held && !key.ctrlBreak) return true;
        Shown = false;
        if (key.ctrlBreak) return false;
        return !(QuestionShown && key.character != 0 && key.character == QuestionKey);
    }
    if (key.ctrlBreak) return false;
    const char* question = PlatformQuestionText(&QuestionKey);
    if (question && !key.held && key.character != 0 && key.character == QuestionKey) {
        std::snprintf(Text, sizeof Text, "%s", question);
        Show(true);
        return true;
    }
    const char* help = PlatformHelpText();
    if (!key.helpKey || !help) return false;
    HostHelpText(help, Text, sizeof Text);
    Show(false);
    return true;
}

bool OverlayTakesClick() {
    if (!Shown) return false;
    Shown = false;
    return true;
}

void OverlayHide() {
    Shown = false;
}

const char* OverlayText() {
    return Shown ? Text : nullptr;
}

bool OverlayIsQuestion() {
    return Shown && QuestionShown;
}
