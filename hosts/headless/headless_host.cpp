// Headless host: keys and the mouse from the key script alone; nothing shown.
#include "hosts/headless/headless_host.h"

#include "hosts/png/screenshot_png.h"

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

bool HeadlessHostWriteScreenshot(const char* path) {
    return WriteScreenshotPng(path, SafeWriteHow::Replace) == 0;
}
