// Host dispatch: sends the model's turns to the window host or the headless host.
#include "platform/host.h"

#include "platform/keyboard.h"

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

void HostGiveTurn(HostTurn why) {
    TakeInterruptSignal();
    // Before a host has started (tests that drive the model directly) the model runs as
    // headless: keys come from the script alone.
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
