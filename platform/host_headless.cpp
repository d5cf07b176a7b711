// Headless host: no window, no pacing; keys and the mouse come from the key script
// alone.
#include "platform/host.h"

bool HeadlessHostStart() {
    return true;
}

void HeadlessHostTurn(HostTurn why) {
    if (why == HostTurn::KeyTest) {
        if (KeyboardEmpty() && !ScriptServeKeyTest()) ScriptEnded();
    } else if (why == HostTurn::KeyWait) {
        if (KeyboardEmpty() && !ScriptServeKeyWait()) ScriptEnded();
    } else if (why == HostTurn::InputWait) {
        if (KeyboardEmpty() && !MouseChanged() && !ScriptServeInputWait()) ScriptEnded();
    }
}

void HeadlessHostStop() {}
