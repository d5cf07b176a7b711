// The programs' host: the window, or the headless host with --headless, chosen at start-up.
// Before a host has started (tests that drive the model directly) turns go to the headless
// host: keys come from the script alone.
#include "hosts/headless/headless_host.h"
#include "hosts/window/window_host.h"

namespace {

enum class Running : uint8_t { None, Headless, Window };
Running Host = Running::None;

} // namespace

bool HostStart() {
    if (Options.headless) {
        if (!HeadlessHostStart()) return false;
        Host = Running::Headless;
        return true;
    }
    if (!WindowHostStart()) return false;
    Host = Running::Window;
    return true;
}

void HostTakeTurn(HostTurn why) {
    if (Host == Running::Window)
        WindowHostTurn(why);
    else
        HeadlessHostTurn(why);
}

void HostStop() {
    Running stopping = Host;
    Host = Running::None;
    if (stopping == Running::Window)
        WindowHostStop();
    else if (stopping == Running::Headless)
        HeadlessHostStop();
}

bool HostWriteScreenshot(const char* path) {
    return Host == Running::Window ? WindowHostWriteScreenshot(path)
                                   : HeadlessHostWriteScreenshot(path);
}

int HostKeepFile(int, const char*, int, bool) {
    return 0; // both hosts write to the disk, which keeps what the safe write flushed
}
