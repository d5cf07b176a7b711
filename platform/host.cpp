// Host dispatch: sends the model's turns to the window host or the headless host.
// Both hosts count the frames (the program's key tests) for --stats here.
#include "platform/host.h"

#include <cstdio>
#include <ctime>

#include "platform/keyboard.h"

namespace {

enum class Running : uint8_t { None, Headless, Window };
Running Host = Running::None;

uint64_t Frames;
timespec Started;

double SecondsSinceStart() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - Started.tv_sec) + double(now.tv_nsec - Started.tv_nsec) / 1e9;
}

} // namespace

bool HostStart() {
    Frames = 0;
    clock_gettime(CLOCK_MONOTONIC, &Started);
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
    if (why == HostTurn::KeyTest) ++Frames;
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
    if (stopping != Running::None && Options.stats) {
        double seconds = SecondsSinceStart();
        std::fprintf(stderr, "%s: %llu frames, %.2f seconds, %.1f frames per second\n",
                     Options.programName ? Options.programName : "program",
                     static_cast<unsigned long long>(Frames), seconds,
                     seconds > 0 ? double(Frames) / seconds : 0.0);
    }
}
