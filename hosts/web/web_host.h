// Web host: the page's I/O for the shared host policy (hosts/common/), in three jobs: the
// page's events into the model (web_events.cpp), the screen and what the page shows beside it
// (web_present.cpp), and the files the page keeps (web_keep.cpp); web_host.cpp starts it, hands
// the browser its turns and gives the policy its I/O.
//
// State: whether the host runs, and each job's own.
#pragma once

#include <cstdint>

// Whether the host has started and not yet stopped.
bool WebHostOpen();

// The page's queued events into the model: keys through the help and question policy
// (host_overlay.h), lock changes when the keys typed before them have been read, the mouse.
void TakeEvents();

// The screen on the page's canvas (with the overlay over it while one is shown) and the status
// line, the lock keys, the unsaved-work warning and the touch controls' state beside it. With
// force also in a text mode while nothing was drawn yet.
void Present(bool force);
// What the page shows beside the screen, as the model has it now.
void UpdateStatus();
void FollowUnsavedWork();
void FollowInput();
// Forgets what the page was last told, at the host's start.
void ForgetShown();
