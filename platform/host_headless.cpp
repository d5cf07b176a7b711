// Headless host: no window, no pacing; keys come from the key script alone.
#include <cstdio>
#include <ctime>

#include "platform/host.h"

namespace {

uint32_t KeyTests;
timespec Started;

} // namespace

bool HeadlessHostStart() {
    KeyTests = 0;
    clock_gettime(CLOCK_MONOTONIC, &Started);
    return true;
}

void HeadlessHostTurn(HostTurn why) {
    if (why == HostTurn::KeyTest) {
        ++KeyTests;
        if (KeyboardEmpty() && !ScriptServeKeyTest()) ScriptEnded();
    } else if (why == HostTurn::KeyWait) {
        if (KeyboardEmpty() && !ScriptServeKeyWait()) ScriptEnded();
    }
}

void HeadlessHostStop() {
    if (!Options.stats) return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    double seconds =
        double(now.tv_sec - Started.tv_sec) + double(now.tv_nsec - Started.tv_nsec) / 1e9;
    std::fprintf(stderr, "%u frames in %.3f seconds: %.1f frames per second\n", KeyTests, seconds,
                 seconds > 0 ? KeyTests / seconds : 0.0);
}
