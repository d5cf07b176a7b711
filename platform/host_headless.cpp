// Headless host: no window, no pacing; keys come from the key script alone.
#include "platform/host.h"

bool HeadlessHostStart() {
    return true;
}

void HeadlessHostTurn(HostTurn why) {
    if (why == HostTurn::KeyTest) {
        if (KeyboardEmpty() && !ScriptServeKeyTest()) ScriptEnded();
    } else if (why == HostTurn::KeyWait) {
        if (KeyboardEmpty() && !ScriptServeKeyWait()) ScriptEnded();
    }
}

void HeadlessHostStop() {}
