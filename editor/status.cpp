// Editor status: the host's status line and the question before Esc, from the editor's state.
#include "editor/status.h"

#include <cstdio>

#include "editor/commands.h"
#include "editor/slots.h"
#include "editor/unsaved.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kKeyEsc = CommandCode(CommandId::Quit); // the question stands before it

bool SavedShown; // the status line shows a Save's or a command's result

} // namespace

void ShowModeStatus() {
    SavedShown = false;
    // The arrows' mode follows the lock states, which the user may toggle while the editor waits
    // for a key: the host shows the mode of the locks as they stand, palette mode taking
    // precedence as in the key pass.
    PlatformSetLockStatus("cursor mode", "view mode (Scroll Lock)", "palette mode (Caps Lock)",
                          "palette mode (Caps Lock)");
}

// FIDELITY 52: the host's status line says what a prompt asks (the width and height commands
// write nothing on the screen) and what a Save wrote; the screen stays as the DOS editor drew it.
void ShowPromptStatus(const char* text) {
    SavedShown = false;
    PlatformSetStatus(text);
}

void ShowSavedStatus(const char* name, int sx, int sy) {
    char shown[80];
    int length = 0;
    for (const char* at = name; *at && length < int(sizeof shown) - 1; ++at) {
        unsigned char byte = static_cast<unsigned char>(*at);
        shown[length++] = byte >= 32 && byte <= 126 ? char(byte) : '?';
    }
    shown[length] = 0;
    char text[128];
    std::snprintf(text, sizeof text, "Saved %s, %d \u00d7 %d", shown, sx, sy);
    ShowResultStatus(text);
}

void ShowResultStatus(const char* text) {
    PlatformSetStatus(text);
    SavedShown = true;
}

void EndSavedStatus() {
    if (SavedShown) ShowModeStatus();
}

// FIDELITY 50: Esc typed by the user asks first while work would be lost.
void OfferQuitQuestion() {
    int unsaved[kSlotCount];
    int count = 0;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (SlotUnsaved(slot)) unsaved[count++] = slot;
    if (count == 0) {
        PlatformSetQuestion(kKeyEsc, nullptr);
        return;
    }
    // "slot 3", "slots 0 and 3", "slots 0, 3 and 7".
    char slots[64];
    int used = std::snprintf(slots, sizeof slots, "slot%s %d", count > 1 ? "s" : "", unsaved[0]);
    for (int i = 1; i < count; ++i)
        used += std::snprintf(slots + used, sizeof slots - size_t(used), "%s%d",
                              i == count - 1 ? " and " : ", ", unsaved[i]);
    char text[256];
    std::snprintf(text, sizeof text,
                  "Quit without saving?\n"
                  "\n"
                  "Changes not saved in\n"
                  "%s.\n"
                  "\n"
                  "Esc again quits without saving.\n"
                  "Any other key goes back to painting.",
                  slots);
    PlatformSetQuestion(kKeyEsc, text);
}

void WithdrawQuitQuestion() {
    PlatformSetQuestion(kKeyEsc, nullptr);
}
