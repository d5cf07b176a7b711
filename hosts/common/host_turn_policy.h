// Host turn policy: what a host that shows the screen does at each of the model's turns
// (HostTurn, platform/host.h), written once: the PC's pace for frames and random draws
// (host_pace.h), the screen shown at most once a refresh, a key wait that shows the screen,
// serves the key script while it lasts and then waits for the host's own events, and the
// overlay (host_overlay.h) shown or hidden at once. A host gives only its I/O (the HostIo
// functions below) and calls ShowingHostTurn from its HostTakeTurn.
//
// State: the host's pace (HostPace), from ShowingHostStart on.
#pragma once

#include <cstdint>

#include "platform/host.h"

// ---- What a host that shows the screen provides (its I/O) ---------------------------------
// Each is an ordinary function of the host, called directly (so that a host that suspends the
// program in a wait, as the web page does under Asyncify, is reached through direct calls).
// Times are nanoseconds of the host's monotonic clock.
uint64_t HostIoNow();
// The pace's wait: the host lets time go by (sleeps, or gives the browser its turn).
void HostIoPause(uint64_t time);
// Waits for the host's events for at most time (0: takes those pending), taking them into the
// model (KeyboardPut, MouseMoveTo, ...).
void HostIoWaitForEvents(uint64_t time);
// Takes the host's pending events into the model; the user's keys go through the help and
// question policy (OverlayTakesKey, host_overlay.h), its clicks through OverlayTakesClick.
void HostIoTakeEvents();
// Shows the screen (ComposePicture, host_picture.h, or the host's own drawing of it) and calls
// NoteHostPresented; with force even when nothing changed.
void HostIoPresent(bool force);
// Whether the host's picture must be drawn again now (a window exposed).
bool HostIoRedrawNeeded();
// Unpaced (--speed max), whether this turn looks at the clock and the events: a host whose
// clock is slow to read looks only now and then.
bool HostIoUnpacedLooks();
// The host's upkeep after each turn that looked (its events now and then, a browser's breath).
void HostIoUpkeep(uint64_t now);

// ---- The policy ------------------------------------------------------------------------------
// The pace from now on: called once from the host's HostStart. modeAtOnce: a new video mode or
// new colours are shown at once rather than at the next refresh.
void ShowingHostStart(bool modeAtOnce);
// The host's turn: called from its HostTakeTurn while it runs.
void ShowingHostTurn(HostTurn why);
// A host's present notes the time here, for the refresh.
void NoteHostPresented();
