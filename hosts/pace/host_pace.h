// Host pace: the PC's pace and the screen's refresh, shared by the hosts that show the screen
// while the program runs (the window, the web page), on the constants of host.h. Times are
// nanoseconds of a host's monotonic clock.
//
// FIDELITY 24: the programs' pace is modelled. A frame (a key test) takes one refresh of the
// VGA's 70 Hz, and a block of kDrawsPerTurn random draws the time the PC took for it.
//
// State: none here; each host keeps its HostPace.
#pragma once

#include <cstdint>

#include "platform/host.h"

constexpr uint64_t kPaceSecond = 1000000000;
// One refresh of the VGA's 70 Hz: a frame's time on the PC, and the most often a host shows
// the screen.
constexpr uint64_t kRefreshTime = kPaceSecond / 70;
// A block of kDrawsPerTurn random draws on the PC.
constexpr uint64_t kDrawBlockTime = kPaceSecond * kDrawsPerTurn / kPcDrawsPerSecond;
static_assert(kDrawBlockTime == 2666645, "the pace of random draws is the PC's");
// How far the pace may fall behind before it stops trying to catch up.
constexpr uint64_t kPaceSlack = kPaceSecond / 10;
// A key wait returns this often even without a key, so that the model can look at its signals.
constexpr uint64_t kKeyWaitSlice = kPaceSecond / 10;

struct HostPace {
    uint64_t deadline;    // when the PC would have come to this turn
    uint64_t lastPresent; // when the screen was last shown
};

// The pace from now on, as at the host's start.
void PaceStart(HostPace* pace, uint64_t now);

// What a turn costs on the PC: a refresh for a key test (a frame), a block's time for
// a random-draw turn, nothing for the others.
uint64_t PcTurnCost(HostTurn why);

// After a turn that cost cost: the time until which the host waits so that the program runs no
// faster than on the PC, or now when it need not wait (always when unpaced, --speed max). A pace
// more than kPaceSlack behind starts again from now instead of rushing to catch up.
uint64_t PaceUntil(HostPace* pace, uint64_t now, uint64_t cost);

// Whether a refresh is due: a host shows the screen at most once a refresh, and notes when.
bool RefreshDue(const HostPace& pace, uint64_t now);
void NotePresented(HostPace* pace, uint64_t now);
