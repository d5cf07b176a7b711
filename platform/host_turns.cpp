// Host turns: the model's side of the host interface. Counts the frames (the program's key
// tests) for --stats, acts on a caught SIGINT at every turn, and starts and stops the host that
// this executable links.
#include <cstdio>
#include <ctime>

#include "platform/model.h"

namespace {

bool Running;
uint64_t Frames;
timespec Started;

double SecondsSinceStart() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - Started.tv_sec) + double(now.tv_nsec - Started.tv_nsec) / 1e9;
}

} // namespace

bool HostStartAll() {
    Frames = 0;
    clock_gettime(CLOCK_MONOTONIC, &Started);
    Running = HostStart();
    return Running;
}

void HostGiveTurn(HostTurn why) {
    if (why == HostTurn::KeyTest) ++Frames;
    TakeInterruptSignal();
    HostTakeTurn(why);
}

void HostStopAll() {
    bool wasRunning = Running;
    Running = false;
    HostStop();
    if (wasRunning && Options.stats) {
        double seconds = SecondsSinceStart();
        std::fprintf(stderr, "%s: %llu frames, %.2f seconds, %.1f frames per second\n",
                     Options.programName ? Options.programName : "program",
                     static_cast<unsigned long long>(Frames), seconds,
                     seconds > 0 ? double(Frames) / seconds : 0.0);
    }
}
