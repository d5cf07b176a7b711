// Host turn policy: what a host that shows the screen does at each of the model's turns
// (HostTurn, platform/host.h), written once: the PC's pace for frames and random draws
// (host_pace.h), the screen shown at most once a refresh, a key wait that shows the screen,
// serves the key script while it lasts and then waits for the host's own events, and the
// overlay (host_overlay.h) shown or hidden at once. A host gives only its I/O (HostIo) and
// calls ShowingHostTurn from its HostTakeTurn.
//
// State: the host's pace (HostPace) and its I/O, from ShowingHostStart on.
#pragma once

#include <cstdint>

#include "platform/host.h"

// What a host does with its own devices. Times are nanoseconds of the host's monotonic clock.
struct HostIo {
    uint64_t (*now)();
    // The pace's wait: the host lets time go by (sleeps, or gives the browser its turn).
    void (*pause)(uint64_t time);
    // Waits for the host's events for at most time (0: takes those pending), taking them into
    // the model (KeyboardPut, MouseMoveTo, ...).
    void (*waitForEvents)(uint64_t time);
    // Takes the host's pending events into the model.
    void (*takeEvents)();
    // Shows the screen (ComposePicture, host_picture.h, or the host's own drawing of it); with
    // force even when nothing changed.
    void (*present)(bool force);
    // Optional (nullptr: none): whether the host's picture must be drawn again now (a window
    // exposed); whether an unpaced turn looks at the clock (a host whose clock is slow to read
    // looks only now and then); the host's upkeep after each turn that looked (its events now
    // and then, a browser's breath).
    bool (*redrawNeeded)();
    bool (*unpacedLooks)();
    void (*upkeep)(uint64_t now);
    // A new video mode or new colours are shown at once rather than at the next refresh.
    bool modeAtOnce;
};

// The pace from now on and the host's I/O: called once from the host's HostStart.
void ShowingHostStart(const HostIo& io);
// The host's turn: called from its HostTakeTurn while it runs.
void ShowingHostTurn(HostTurn why);
// A host's present notes the time here, for the refresh.
void NoteHostPresented();
// Whether a refresh is due now.
bool HostRefreshDue();
