// Headless host: keys and the mouse from the key script alone; nothing shown.
#include "hosts/headless/headless_host.h"

#include "hosts/common/host_options.h"
#include "hosts/png/screenshot_png.h"
#include "platform/options.h"

bool HeadlessHostStart() {
    // It shows nothing, so it records nothing: --record is refused, never ignored.
    RefuseOptionsNotHonoured(kHostRunsUnseen, "a headless run");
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

bool HeadlessHostWriteScreenshot(const char* path) {
    return WriteScreenshotPng(path, SafeWriteHow::Replace) == 0;
}
