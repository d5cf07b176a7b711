// Host pace: the deadline of the PC's pace and the refresh.
#include "hosts/pace/host_pace.h"

void PaceStart(HostPace* pace, uint64_t now) {
    pace->deadline = now;
    pace->lastPresent = now;
}

uint64_t PcTurnCost(HostTurn why) {
    switch (why) {
    case HostTurn::KeyTest:
        return kRefreshTime;
    case HostTurn::RandomDraw:
        return kDrawBlockTime;
    default:
        return 0;
    }
}

uint64_t PaceUntil(HostPace* pace, uint64_t now, uint64_t cost) {
    if (Options.speedMax) return now;
    pace->deadline += cost;
    if (pace->deadline + kPaceSlack < now) pace->deadline = now; // fell behind: do not rush after
    return pace->deadline > now ? pace->deadline : now;
}

bool RefreshDue(const HostPace& pace, uint64_t now) {
    return now - pace.lastPresent >= kRefreshTime;
}

void NotePresented(HostPace* pace, uint64_t now) {
    pace->lastPresent = now;
}
